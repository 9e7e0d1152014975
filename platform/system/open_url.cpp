// Opening web pages and local documents with the desktop's opener.

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

#include "platform/system/system.h"

namespace platform::system {
namespace {

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoding of a file URL's path; false on a broken escape or an encoded
// zero byte.
bool PercentDecode(std::string_view text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out->push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return false;
    int high = HexDigit(text[i + 1]);
    int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    out->push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

// Characters a URL may hold (RFC 3986: unreserved, reserved and '%'). Blanks,
// quotes, backquotes, '<', '>', '\\' and the like never reach the opener.
bool IsUrlCharacter(char c) {
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
  return std::isalnum(static_cast<unsigned char>(c)) || kAllowed.find(c) != std::string_view::npos;
}

// What the opener may be given: a web address, or a local file that exists.
bool IsOpenable(const std::string& target) {
  for (char c : target) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithIgnoringCase(target, scheme)) {
      std::string_view rest = std::string_view(target).substr(scheme.size());
      return !rest.empty() && rest.front() != '/' && std::all_of(rest.begin(), rest.end(), IsUrlCharacter);
    }
  }
  if (StartsWithIgnoringCase(target, "file://")) {
    std::string_view rest = std::string_view(target).substr(7);
    if (StartsWithIgnoringCase(std::string(rest), "localhost/")) rest.remove_prefix(9);
    std::string path;
    return !rest.empty() && rest.front() == '/' && PercentDecode(rest, &path) && IsRegularFile(path);
  }
  return !target.empty() && target.front() == '/' && IsRegularFile(target);
}

}  // namespace

bool OpenUrl(const std::string& url_or_path) {
  if (!IsOpenable(url_or_path)) return false;
  const char* opener = std::getenv("SCREENSAVER_URL_OPENER");
  StartOptions options;
  options.program = opener && *opener ? opener : "xdg-open";
  options.arguments = {url_or_path};
  options.new_session = true;
  Process process = StartProcess(options);
  if (!process.valid()) return false;
  // Nobody waits for the opener; a detached reaper keeps it from lingering
  // as a zombie.
  std::thread([pid = process.pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform::system
