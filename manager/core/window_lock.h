#pragma once
// One configuration window per user. While the window is open its process
// holds an advisory lock on a file beside the registry file (so a test with
// its own registry has its own lock); any later start of the manager, in any
// mode, sees the lock and ends at once, as it would on finding the open
// window. Bringing that window to the front is the window's own business:
// it can watch WindowLockPath() for the touch the later start leaves there.

#include <string>

namespace manager {

std::string WindowLockPath();

// Whether another process holds the lock now. Touches the file's time so
// the open window may notice that someone tried to start.
bool IsConfigurationWindowOpen();

// Held for the life of the object; released when it is destroyed or the
// process ends, even by a crash.
class ConfigurationWindowLock {
 public:
  ConfigurationWindowLock();
  ~ConfigurationWindowLock();
  ConfigurationWindowLock(const ConfigurationWindowLock&) = delete;
  ConfigurationWindowLock& operator=(const ConfigurationWindowLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace manager
