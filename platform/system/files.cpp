// Where the programs live, and temporary files.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/system/system.h"

namespace platform::system {

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink does not terminate its text, and a result that fills the whole 4096-byte buffer may
  // be cut short, so that case is treated as a failure and gives an empty path.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string SystemDirectory() {
  // Trailing slashes are trimmed but a lone "/" is kept, so "/opt/ss//" gives "/opt/ss".
  if (const char* dir = std::getenv("SCREENSAVER_SYSTEM_DIR"); dir && *dir) {
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }
  std::string exe = ExecutablePath();
  std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  // An executable at "/ss" gives "/" and one at "/opt/ss/bin" gives "/opt/ss"; an empty path has
  // no slash and gives empty.
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string CreateTempFile(const std::string& prefix, const std::string& suffix) {
  // A slash in either part could put the file outside the temporary folder, so such names are
  // refused.
  if (prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos) return {};
  std::string folder = "/tmp";
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) folder = tmp;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string pattern = folder + "/" + prefix + "XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemps fills in the six X's before the suffix, whose length it is told, and creates the file
  // only if no such name exists. The descriptor is closed at once, leaving an empty file for the
  // caller to open by name.
  int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return {};
  close(fd);
  return std::string(name.data());
}

bool DeleteFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

}  // namespace platform::system
