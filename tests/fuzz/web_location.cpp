// Redirect targets: a Location value resolved against the URL that answered
// with it. Input: the request's URL, a line break, the Location value. A
// relative location never leaves the request's scheme and host, so an
// http/https request can only be sent on to another http/https URL by an
// absolute location, which the transfer layer checks again.
#include <cstdint>
#include <string>

#include "manager/web/transfer.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// "http://host" or "https://host" of a URL in those schemes (host: up to the
// first '/', '?' or '#', not empty, no blank); "" for any other text.
std::string WebOrigin(const std::string& url) {
  std::string scheme = StartsWith(url, "http://") ? "http://" : StartsWith(url, "https://") ? "https://" : "";
  if (scheme.empty()) return "";
  std::size_t end = url.find_first_of("/?#", scheme.size());
  if (end == std::string::npos) end = url.size();
  if (end == scheme.size()) return "";
  for (std::size_t i = scheme.size(); i < end; ++i) {
    if (url[i] == ' ' || (url[i] >= '\t' && url[i] <= '\r')) return "";
  }
  return url.substr(0, end);
}

// Whether the text starts with a scheme ("letters, digits, + - ." then ':').
bool LooksAbsolute(const std::string& text) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  return text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") == colon;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\n');
  if (split == std::string::npos) return 0;
  const std::string base = input.substr(0, split);
  const std::string location = input.substr(split + 1);
  const std::string resolved = manager::web::ResolveLocation(base, location);

  const std::string origin = WebOrigin(base);
  if (origin.empty() || LooksAbsolute(location)) return 0;
  const std::string scheme = origin.substr(0, origin.find(':'));
  FUZZ_CHECK(StartsWith(resolved, "http://") || StartsWith(resolved, "https://"));
  if (StartsWith(location, "//")) {
    FUZZ_CHECK(resolved == scheme + ":" + location);
  } else {
    // Same scheme and host; the location's text is kept at the end.
    FUZZ_CHECK(StartsWith(resolved, origin));
    FUZZ_CHECK(resolved.size() == origin.size() || std::string("/?#").find(resolved[origin.size()]) != std::string::npos);
    if (!location.empty()) FUZZ_CHECK(resolved.size() >= location.size() &&
                                      resolved.compare(resolved.size() - location.size(), location.size(), location) == 0);
    if (StartsWith(location, "/")) FUZZ_CHECK(resolved == origin + location);
  }
  return 0;
}
