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
// the open window may notice that someone tried to start. The probe itself
// holds a shared lock for a moment.
bool IsConfigurationWindowOpen();

// Held for the life of the object; released when it is destroyed or the
// process ends, even by a crash.
class ConfigurationWindowLock {
 public:
  enum class State {
    Held,           // this process owns the window
    HeldElsewhere,  // another window is open: this start must end
    Unavailable,    // the lock file cannot be opened (nothing to guard with)
  };
  // Waits up to wait_ms for the lock, so that another start's brief probe
  // never makes it fail.
  explicit ConfigurationWindowLock(int wait_ms = 1000);
  ~ConfigurationWindowLock();
  ConfigurationWindowLock(const ConfigurationWindowLock&) = delete;
  ConfigurationWindowLock& operator=(const ConfigurationWindowLock&) = delete;
  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
};

}  // namespace manager
