#pragma once
// The transfer layer every network operation of the manager goes through:
// one request at a time, its answer into a text or a temporary file, and the
// first failure kept as one text that is shown once, when the operation
// ends.
//
// OpenUrl sends GET (empty body) or POST (form body) with the manager's
// Accept and User-Agent headers and reads the answer's status: 200 opens the
// body; 301/302/303 are followed through their Location (http and https
// only, relative locations resolved against the request, at most
// kMaxRedirects); anything else is the connection-problem text. ReadChunk
// hands out the body in 4096-byte pieces.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "manager/web/progress.h"
#include "platform/inet/http_request.h"

namespace manager::web {

inline constexpr const char* kConnectionProblemText =
    "Connection problem. You need to be connected to the Internet to complete this task.\nPlease, check your "
    "Internet connection.";
inline constexpr const char* kNoNewLocationText = "Site redirects with no new location";
inline constexpr const char* kTooManyRedirectsText = "The site redirects too often (more than 10 times)";
inline constexpr const char* kNoUpdatesText = "There are currently no updates available";
inline constexpr const char* kTempPathText = "Cannot Get Temp Path";
inline constexpr const char* kTempNameText = "Cannot Get Temporary Filename";
inline constexpr const char* kTempCreateText = "Cannot Create Temp File";
inline constexpr const char* kUserAgent = "dudEvuviri";
inline constexpr int kMaxRedirects = 10;
inline constexpr std::size_t kPieceBytes = 4096;

class TransferState {
 public:
  // False (and nothing done) while a request is open; true otherwise, with
  // any failure left in transferError.
  bool OpenUrl(const std::string& url, const std::string& body = "");
  // The next piece of the body into sink (or the temporary file when sink is
  // null). False at the end, after a failure, or once transferError is set.
  bool ReadChunk(std::string* sink);
  void CloseTransfer();

  // A new file in the temporary folder named "HLV" + random + suffix,
  // created exclusively; only while transferError is empty.
  void PrepareTempFile(const std::string& suffix);
  void CloseTempFile();
  void DeleteTempFile();

  // bytesReceived * 100 / contentLength in 64 bits; 0 for a zero length,
  // -1 when the length is unknown.
  int TransferPercent() const;
  // The answer's length in megabytes, as the status texts print it.
  double ContentMegabytes() const { return static_cast<double>(contentLength) / 1048576.0; }
  void SetTransferError(const std::string& text) { transferError = text; }

  // Closes the progress from the worker and then shows the message (unless
  // it is empty, or the no-updates text while that is silenced). Nothing is
  // shown when the user already cancelled.
  void FinishTransfer(ProgressSink& progress, const std::string& message, unsigned flags);

  bool busy() const { return busy_; }

  std::string transferError;
  std::int64_t bytesReceived = 0;
  std::int64_t contentLength = -1;
  bool transferComplete = false;
  std::string tempFilePath;
  std::string responseText;
  bool noUpdatesSilenced = false;
  // Connection and stall limits of every request (tests shorten them).
  platform::inet::Timeouts timeouts;

 private:
  platform::inet::HttpRequest request_;
  bool busy_ = false;
  std::FILE* tempFile_ = nullptr;
  std::vector<char> tempBuffer_;  // the temporary file's write buffer
};

// The process's one transfer state.
TransferState& Transfer();

// Form encoding: letters, digits, '_' and '-' stay; every other byte becomes
// "%" and two upper-case hex digits (a blank is %20, never '+').
std::string EncodeFormValue(std::string_view text);

// The URL a Location value points at, seen from the request's URL: absolute
// locations stand as they are, "//host/..." takes the request's scheme,
// "/path" its origin, anything else its folder.
std::string ResolveLocation(const std::string& base_url, const std::string& location);

// The read loop of a text answer: pieces appended to text, the bar moved
// after each, stopping when the progress was cancelled or the text would
// exceed max_bytes (then transferError says so). Ends with CloseTransfer.
void ReadAnswerText(TransferState& transfer, ProgressSink& progress, std::string& text,
                    std::size_t max_bytes = 16u << 20);

// The form requests of the news, poll and contact pages: opens the URL with
// the body as POST, reads the answer into responseText, shows a failure and
// closes the progress. Run it as a worker; read responseText afterwards.
void PostFormWorker(ProgressSink& progress, const std::string& title, const std::string& status,
                    const std::string& url, const std::string& body);

}  // namespace manager::web
