/*
 * Guards the configuration window with flock on one file. The window's constructor takes an
 * exclusive lock, while a later start only probes with a shared one. The lock lives as long as the
 * open descriptor.
 */
#include "manager/core/window_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/registry/registry.h"

namespace manager {

std::string WindowLockPath() { return platform::registry::RegistryFilePath() + ".manager-window.lock"; }

bool IsConfigurationWindowOpen() {
  std::string path = WindowLockPath();
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;  // no window has ever been opened here
  // A non-blocking shared lock fails only while another process holds the exclusive lock. A probe
  // that succeeds drops its lock at close.
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  if (held) futimens(fd, nullptr);
  close(fd);
  return held;
}

ConfigurationWindowLock::ConfigurationWindowLock(int wait_ms) {
  std::string path = WindowLockPath();
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() >= give_up) {
      close(fd_);
      fd_ = -1;
      state_ = State::HeldElsewhere;
      return;
    }
    // Retrying every 5 ms lets another start's brief shared probe pass instead of failing the
    // lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  state_ = State::Held;
}

ConfigurationWindowLock::~ConfigurationWindowLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace manager
