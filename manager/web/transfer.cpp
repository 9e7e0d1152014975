/*
 * Runs the single network transfer the whole process shares: Transfer() returns one static
 * TransferState whose public fields carry results from worker to caller. The order is OpenUrl,
 * which follows redirects and leaves the response open on status 200; then ReadChunk repeatedly
 * into a string or the file from PrepareTempFile; then CloseTransfer and CloseTempFile; and
 * FinishTransfer to close the progress and report. OpenUrl returns false only while a transfer is
 * busy; every other failure is left in transferError with true returned. PostFormWorker chains
 * these steps for forms.
 */
#include "manager/web/transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;
namespace {

// "scheme://host..." split at the scheme. False when the text has no "://"
// after a run of scheme characters, or no host after it; the scheme is set
// whenever the "://" was found, so a refused scheme is told apart.
struct UrlParts {
  std::string scheme;  // lower case
  std::string origin;  // scheme://host[:port]
  std::string path;    // from the first '/' after the host ("/" when none)
};

bool ParseUrl(const std::string& url, UrlParts& parts) {
  std::size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  parts.scheme.clear();
  for (std::size_t i = 0; i < colon; ++i) {
    parts.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  }
  std::size_t host_start = colon + 3;
  std::size_t path_start = url.find_first_of("/?#", host_start);
  if (path_start == std::string::npos) path_start = url.size();
  if (path_start == host_start) return false;
  for (std::size_t i = host_start; i < path_start; ++i) {
    if (std::isspace(static_cast<unsigned char>(url[i]))) return false;
  }
  parts.origin = url.substr(0, path_start);
  parts.path = path_start < url.size() ? url.substr(path_start) : "/";
  return true;
}

// A letter first, then letters, digits, '+', '-' or '.' up to the first ':'. "mailto:x" counts and
// "/a:b" does not; "host:80/x" also counts, with "host" as its scheme.
bool HasScheme(const std::string& text) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

TransferState& Transfer() {
  static TransferState state;
  return state;
}

// Every byte outside A-Z, a-z, 0-9, '_' and '-' becomes %XX in upper-case hex: a space gives "%20"
// (not '+'), and "a&b=c" gives "a%26b%3Dc".
std::string EncodeFormValue(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                byte == '_' || byte == '-';
    if (keep) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string ResolveLocation(const std::string& base_url, const std::string& location) {
  if (HasScheme(location)) return location;
  UrlParts base;
  if (!ParseUrl(base_url, base)) return location;
  if (location.rfind("//", 0) == 0) return base.scheme + ":" + location;
  if (!location.empty() && location[0] == '/') return base.origin + location;
  std::string folder = base.path.substr(0, base.path.find_first_of("?#"));
  folder = folder.substr(0, folder.rfind('/') + 1);
  // "http://host?q" has no folder of its own: a relative name goes below the
  // host's root, never onto the host's name.
  if (folder.empty()) folder = "/";
  // An empty location means the base itself, query and fragment included.
  if (location.empty()) return base.origin + base.path;
  if (location[0] == '?') return base.origin + base.path.substr(0, base.path.find_first_of("?#")) + location;
  return base.origin + folder + location;
}

bool TransferState::OpenUrl(const std::string& url_in, const std::string& body) {
  // Only CloseTransfer clears busy_, so each path after OpenUrl returns true has to reach
  // CloseTransfer before the next transfer can start.
  if (busy_) return false;
  // transferError is not cleared here; callers clear it (PostFormWorker does), and ReadChunk reads
  // nothing while it holds text.
  noUpdatesSilenced = false;
  bytesReceived = 0;
  contentLength = -1;
  transferComplete = false;
  busy_ = true;

  static const std::string kGetHeaders[] = {"Accept: */*", std::string("User-Agent: ") + kUserAgent};
  std::string url = url_in;
  for (int redirects = 0;; ++redirects) {
    UrlParts parts;
    bool parsed = ParseUrl(url, parts);
    // Tested before the parse result, so an address with another scheme (ftp, for instance) gets
    // the unsupported-scheme message rather than the parse message.
    if (!parts.scheme.empty() && parts.scheme != "http" && parts.scheme != "https") {
      transferError = "unsupported service type in URL (" + url + ")";
      return true;
    }
    if (!parsed) {
      transferError = "cannot parse URL (" + url + ")";
      return true;
    }
    if (!request_.Open(url, body, "application/x-www-form-urlencoded", kGetHeaders, 2, timeouts)) {
      CloseTransfer();
      transferError = kConnectionProblemText;
      return true;
    }
    const platform::inet::ResponseHead& head = request_.head();
    if (head.status == 200) {
      contentLength = head.content_length;
      return true;
    }
    if (head.status == 301 || head.status == 302 || head.status == 303) {
      if (!head.has_location) {
        transferError = kNoNewLocationText;
        return true;
      }
      // Counting from 0, the first request plus kMaxRedirects followed redirects are made; one
      // more redirect gives the error.
      if (redirects == kMaxRedirects) {
        transferError = kTooManyRedirectsText;
        return true;
      }
      // The location is resolved against the current address, which may itself be a redirect
      // target; the same body is sent again on each hop.
      std::string next = ResolveLocation(url, head.location);
      request_.Close();
      url = next;
      continue;
    }
    // Any other status, 404 or 500 for instance, gives the general connection message and its body
    // is not read.
    transferError = kConnectionProblemText;
    return true;
  }
}

bool TransferState::ReadChunk(std::string* sink) {
  if (!transferError.empty() || !busy_) return false;
  char buffer[kPieceBytes];
  long count = request_.Read(buffer, sizeof buffer);
  if (count < 0) {
    transferError = request_.error().substr(0, 255);
    return false;
  }
  // A read of 0 is the end of the body, and only here is transferComplete set, so a body cut off
  // by an error never counts as complete.
  if (count == 0) {
    transferComplete = true;
    return false;
  }
  bytesReceived += count;
  // A string sink takes precedence over the temporary file; with neither, the bytes are counted
  // and dropped.
  if (sink) {
    sink->append(buffer, static_cast<std::size_t>(count));
  } else if (tempFile_) {
    if (std::fwrite(buffer, 1, static_cast<std::size_t>(count), tempFile_) != static_cast<std::size_t>(count)) {
      transferError = "Cannot write the temporary file " + tempFilePath;
      return false;
    }
  }
  return true;
}

void TransferState::CloseTransfer() {
  request_.Close();
  busy_ = false;
}

void TransferState::PrepareTempFile(const std::string& suffix) {
  if (!transferError.empty()) return;
  tempFilePath = sys::CreateTempFile("HLV", suffix);
  if (tempFilePath.empty()) {
    transferError = kTempNameText;
    return;
  }
  // The file was just created for us alone; opened again without following
  // links, so nothing placed there meanwhile is written through.
  int fd = open(tempFilePath.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  tempFile_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!tempFile_) {
    if (fd >= 0) close(fd);
    transferError = kTempCreateText;
    return;
  }
  // Pieces are small; gather them so the disk sees large writes.
  tempBuffer_.resize(64 << 10);
  std::setvbuf(tempFile_, tempBuffer_.data(), _IOFBF, tempBuffer_.size());
}

void TransferState::CloseTempFile() {
  if (!tempFile_) return;
  // fclose flushes the buffered data, so a late write error shows up here, and clearing
  // transferComplete keeps the download from counting.
  if (std::fclose(tempFile_) != 0 && transferError.empty()) {
    transferError = "Cannot write the temporary file " + tempFilePath;
    transferComplete = false;
  }
  tempFile_ = nullptr;
}

void TransferState::DeleteTempFile() {
  if (tempFilePath.empty()) return;
  // Up to 20 tries with no pause; the loop stops once deletion succeeds or the file no longer
  // exists.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (sys::DeleteFile(tempFilePath) || access(tempFilePath.c_str(), F_OK) != 0) break;
  }
}

int TransferState::TransferPercent() const {
  // Example: 2,500,000 of 5,000,000 bytes gives 50. A zero length gives 0 rather than dividing by
  // zero, and an unknown length gives -1, the sink's moving bar.
  if (contentLength == 0) return 0;
  if (contentLength < 0) return -1;
  return static_cast<int>(bytesReceived * 100 / contentLength);
}

void TransferState::FinishTransfer(ProgressSink& progress, const std::string& message, unsigned flags) {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // After a cancel the sink no longer runs, so nothing is closed or shown.
  if (!progress.IsRunning()) return;
  progress.Close();
  if (message.empty()) return;
  // The no-updates message is dropped when noUpdatesSilenced is set; OpenUrl resets that flag for
  // each transfer.
  if (noUpdatesSilenced && message == kNoUpdatesText) return;
  progress.ShowMessage(message, flags);
}

// The size is checked after a piece is appended, so the text can exceed max_bytes by up to one
// piece before it is refused; with 1u << 20 the message reads "1 MB". On cancel the loop stops
// with transferComplete still false.
void ReadAnswerText(TransferState& transfer, ProgressSink& progress, std::string& text, std::size_t max_bytes) {
  text.clear();
  while (transfer.ReadChunk(&text)) {
    if (!progress.IsRunning()) break;
    if (text.size() > max_bytes) {
      transfer.transferError = "The server's answer is too large (more than " +
                               std::to_string(max_bytes >> 20) + " MB); it was not read.";
      text.clear();
      break;
    }
    progress.SetPercent(transfer.TransferPercent());
  }
  transfer.CloseTransfer();
  if (!transfer.transferError.empty()) transfer.transferComplete = false;
}

void PostFormWorker(ProgressSink& progress, const std::string& title, const std::string& status,
                    const std::string& url, const std::string& body) {
  TransferState& transfer = Transfer();
  transfer.transferError.clear();
  transfer.responseText.clear();
  progress.SetTitle(title);
  progress.SetStatus(status);
  // False only while another transfer is busy; responseText then stays empty.
  if (!transfer.OpenUrl(url, body)) return;
  std::string answer;
  ReadAnswerText(transfer, progress, answer, 1u << 20);
  if (transfer.transferComplete) {
    transfer.responseText = answer;
  } else {
    // After a cancel the sink is already down and this shows nothing; after an error the sink is
    // closed and the warning shown.
    transfer.FinishTransfer(progress, transfer.transferError, sys::MB_ICONWARNING);
  }
  // On success this closes the sink, so the runner returns kWorkerFinished; after a failure the
  // sink is already closed and this returns at once.
  transfer.FinishTransfer(progress, "", sys::MB_OK);
}

}  // namespace manager::web
