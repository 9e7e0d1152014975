#pragma once
// Read-modify-write of configuration.xml between manager processes. Each
// process keeps its own tree, so two processes that both load, change and
// save would lose one's changes. A process holds this advisory lock (on the
// XML folder itself, which is never replaced) from loading the document
// until it has saved it, and for every later save.
//
// Holders keep it for milliseconds, so a start waits briefly at most; when
// the lock stays taken longer (a process stopped in a debugger, a stale NFS
// lock) the start goes on without it after a line on standard error rather
// than hang. Nested holders in one process share one lock.

#include <string>

namespace manager {

class ConfigurationLock {
 public:
  static constexpr int kDefaultWaitMs = 2000;
  // install_path ends with '/'; the lock is on install_path + "XML".
  explicit ConfigurationLock(const std::string& install_path, int wait_ms = kDefaultWaitMs);
  ~ConfigurationLock();
  ConfigurationLock(const ConfigurationLock&) = delete;
  ConfigurationLock& operator=(const ConfigurationLock&) = delete;
  bool held() const { return held_; }

 private:
  std::string folder_;
  bool held_ = false;
};

}  // namespace manager
