#pragma once
// One HTTP or HTTPS request whose answer body is pulled piece by piece, the
// way the manager's transfer layer reads it: open (send the request and wait
// for the status line and headers), then read pieces until the end.
//
// Only the schemes http and https are accepted (certificates are verified);
// redirects are not followed here, the caller sees the 3xx status and the
// Location header and decides. A connection that cannot be made within the
// connect time-out, or an answer that stalls (no byte for the stall
// time-out), ends with an error instead of hanging.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::inet {

struct Timeouts {
  long connect_seconds = 20;
  long stall_seconds = 30;  // no byte received for this long ends the request
};

// What Open learned from the answer's head.
struct ResponseHead {
  long status = 0;
  std::int64_t content_length = -1;  // -1: no (or an unreadable) Content-Length
  std::string location;              // the Location header's value, "" when absent
  bool has_location = false;
};

class HttpRequest {
 public:
  HttpRequest();
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Sends GET (empty body) or POST (the body, with the given content type)
  // with the extra header lines (each without line break) and waits for the
  // answer's head. False on any failure before the head arrived; error() then
  // says why.
  bool Open(const std::string& url, const std::string& body, const std::string& content_type,
            const std::string* header_lines, std::size_t header_count, const Timeouts& timeouts);
  const ResponseHead& head() const { return head_; }

  // Copies up to capacity bytes of the body into buffer. Returns the number
  // of bytes, 0 at the end of the body, -1 on a failure (error() says why).
  long Read(char* buffer, std::size_t capacity);

  // Ends the request and frees the connection; safe to call more than once.
  void Close();
  const std::string& error() const { return error_; }

 private:
  struct Impl;
  bool Pump();  // drives the transfer until new data, the end or a failure
  std::unique_ptr<Impl> impl_;
  ResponseHead head_;
  std::string error_;
};

// Whether the URL's scheme is one HttpRequest accepts (http or https, any
// case).
bool IsSupportedScheme(const std::string& url);

}  // namespace platform::inet
