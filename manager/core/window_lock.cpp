#include "manager/core/window_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry/registry.h"

namespace manager {

std::string WindowLockPath() { return platform::registry::RegistryFilePath() + ".manager-window.lock"; }

bool IsConfigurationWindowOpen() {
  std::string path = WindowLockPath();
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;  // no window has ever been opened here
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  if (held) futimens(fd, nullptr);
  close(fd);
  return held;
}

ConfigurationWindowLock::ConfigurationWindowLock() {
  std::string path = WindowLockPath();
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

ConfigurationWindowLock::~ConfigurationWindowLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace manager
