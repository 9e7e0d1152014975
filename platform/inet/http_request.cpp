// HttpRequest on libcurl's multi interface: curl pushes the body into a small
// buffer and Read hands it out in the pieces the caller asks for, driving
// curl only when the buffer is empty, so at most one network read is held in
// memory at a time.

#include "platform/inet/http_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string_view>

namespace platform::inet {
namespace {

// libcurl's global setup must run before any handle is made; call_once runs it a single time even
// if requests open on several threads.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Strips leading and trailing whitespace, including the CR and LF that end each header line curl
// delivers.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

bool IsSupportedScheme(const std::string& url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// Shared between the HttpRequest methods and the two curl callbacks, which receive it through the
// HEADERDATA and WRITEDATA pointers set in Open.
struct HttpRequest::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // pending[pending_at, size) is the unread part; Read advances pending_at and OnBody discards the
  // buffer once it is fully consumed.
  std::string pending;       // body bytes received and not yet read
  std::size_t pending_at = 0;
  // Set once the blank line ending the head arrives, or when the first body byte arrives; Open
  // waits for it.
  bool head_done = false;
  bool finished = false;
  CURLcode result = CURLE_OK;
  char error_buffer[CURL_ERROR_SIZE] = {};
  // Points at the owning HttpRequest's head_, so OnHeader fills the record that head() returns.
  ResponseHead* head = nullptr;

  // The easy handle is detached from the multi handle before either is cleaned up, and the header
  // list is freed last because the easy handle refers to it.
  ~Impl() {
    if (easy && multi) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    if (headers) curl_slist_free_all(headers);
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    std::string_view line(data, size * count);
    if (StartsWithNoCase(line, "HTTP/")) {
      // A new answer head (after an interim 1xx one, say) starts afresh.
      *self->head = ResponseHead{};
      self->head_done = false;
    } else if (Trim(line).empty()) {
      self->head_done = true;
    } else if (StartsWithNoCase(line, "content-length:")) {
      std::string_view value = Trim(line.substr(15));
      std::int64_t length = 0;
      // At most 18 digits keeps length * 10 within int64; "Content-Length: 1234" gives 1234, while
      // an empty value or any non-digit leaves -1.
      bool valid = !value.empty() && value.size() <= 18;
      for (char c : value) {
        if (c < '0' || c > '9') valid = false;
        else length = length * 10 + (c - '0');
      }
      self->head->content_length = valid ? length : -1;
    } else if (StartsWithNoCase(line, "location:")) {
      self->head->location = std::string(Trim(line.substr(9)));
      self->head->has_location = true;
    }
    // Returning less than size * count would make curl abort the transfer.
    return size * count;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    // Reset the buffer only when everything is consumed, so bytes still unread are never lost and
    // the buffer does not grow with the body.
    if (self->pending_at == self->pending.size()) {
      self->pending.clear();
      self->pending_at = 0;
    }
    self->pending.append(data, size * count);
    // Body bytes mean the head is over even if no blank line was seen.
    self->head_done = true;
    return size * count;
  }
};

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() { Close(); }

void HttpRequest::Close() { impl_.reset(); }

// One step of the transfer: runs curl, records completion and its result, and returns false once
// the transfer has finished.
bool HttpRequest::Pump() {
  Impl& impl = *impl_;
  if (impl.finished) return false;
  int running = 0;
  CURLMcode code = curl_multi_perform(impl.multi, &running);
  // A failure of the multi interface itself ends the request with a receive error, which Read then
  // reports.
  if (code != CURLM_OK) {
    impl.finished = true;
    impl.result = CURLE_RECV_ERROR;
    return false;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(impl.multi, &queued)) {
    if (message->msg == CURLMSG_DONE) {
      impl.finished = true;
      impl.result = message->data.result;
    }
  }
  // Waits up to one second for network activity only when there is nothing left to hand out, so
  // Open and Read loops do not spin.
  if (!impl.finished && impl.pending_at == impl.pending.size()) {
    curl_multi_poll(impl.multi, nullptr, 0, 1000, nullptr);
  }
  return true;
}

bool HttpRequest::Open(const std::string& url, const std::string& body, const std::string& content_type,
                       const std::string* header_lines, std::size_t header_count, const Timeouts& timeouts) {
  // Drops any earlier transfer and clears the previous head and error, so one object can be opened
  // again.
  Close();
  head_ = ResponseHead{};
  error_.clear();
  if (!IsSupportedScheme(url)) {
    error_ = "unsupported scheme";
    return false;
  }
  GlobalInit();
  impl_ = std::make_unique<Impl>();
  Impl& impl = *impl_;
  impl.head = &head_;
  impl.multi = curl_multi_init();
  impl.easy = curl_easy_init();
  if (!impl.multi || !impl.easy) {
    error_ = "cannot start the transfer library";
    return false;
  }
  CURL* easy = impl.easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects reach the caller as a 3xx status with has_location set.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeouts.connect_seconds);
  // A rate under 1 byte per second for stall_seconds makes curl end the transfer with a failure.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeouts.stall_seconds);
  // Small network reads keep the hand-over buffer in the processor cache.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 16L * 1024);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, impl.error_buffer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &impl);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &impl);
  for (std::size_t i = 0; i < header_count; ++i) impl.headers = curl_slist_append(impl.headers, header_lines[i].c_str());
  // No "Expect: 100-continue" round trip before a form body.
  impl.headers = curl_slist_append(impl.headers, "Expect:");
  if (!body.empty()) {
    std::string type_line = "Content-Type: " + content_type;
    impl.headers = curl_slist_append(impl.headers, type_line.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // COPYPOSTFIELDS makes curl copy the body, so the caller's string need not outlive Open.
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, impl.headers);
  curl_multi_add_handle(impl.multi, easy);

  while (!impl.head_done && !impl.finished) Pump();
  // A failure after the head arrived still opens successfully; Read reports it once the buffered
  // bytes are used up.
  if (impl.finished && impl.result != CURLE_OK && !impl.head_done) {
    error_ = impl.error_buffer[0] ? impl.error_buffer : curl_easy_strerror(impl.result);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  head_.status = status;
  return true;
}

// Fills the whole buffer when it can, pumping whenever the buffer runs dry, so only the last piece
// of a body is short.
long HttpRequest::Read(char* buffer, std::size_t capacity) {
  if (!impl_) return 0;
  Impl& impl = *impl_;
  // Whole pieces: keep reading until the piece is full or the body ends.
  std::size_t filled = 0;
  while (filled < capacity) {
    while (impl.pending_at == impl.pending.size() && !impl.finished) Pump();
    std::size_t available = impl.pending.size() - impl.pending_at;
    if (available == 0) break;
    std::size_t count = std::min(available, capacity - filled);
    std::memcpy(buffer + filled, impl.pending.data() + impl.pending_at, count);
    impl.pending_at += count;
    filled += count;
  }
  // Data already copied is returned first; a failure shows up on the next call, which finds
  // nothing pending.
  if (filled > 0) return static_cast<long>(filled);
  if (impl.result != CURLE_OK) {
    error_ = impl.error_buffer[0] ? impl.error_buffer : curl_easy_strerror(impl.result);
    return -1;
  }
  return 0;
}

}  // namespace platform::inet
