/*
 * Takes a per-process advisory flock on the install's XML folder and counts its holders per folder
 * within the process. The first ConfigurationLock for a folder opens and locks it, later ones only
 * raise the count, and the destructor of the last holder closes the descriptor, which releases the
 * lock. All bookkeeping happens under one mutex.
 */
#include "manager/core/configuration_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace manager {
namespace {

struct Holding {
  int fd = -1;
  int holders = 0;
};

std::mutex holdings_mutex;
std::map<std::string, Holding>& Holdings() {
  static std::map<std::string, Holding> holdings;
  return holdings;
}

// An open, locked descriptor of the folder, or -1.
int LockFolder(const std::string& folder, int wait_ms) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  // Non-blocking attempts are repeated every 5 ms until wait_ms has passed; with the default 2000
  // ms that is about 400 tries.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() >= give_up) {
      std::fprintf(stderr, "saver-manager: %s stays locked by another manager; going on without the lock\n",
                   folder.c_str());
      close(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return fd;
}

}  // namespace

ConfigurationLock::ConfigurationLock(const std::string& install_path, int wait_ms) : folder_(install_path + "XML") {
  std::lock_guard<std::mutex> guard(holdings_mutex);
  Holding& holding = Holdings()[folder_];
  // A failed first lock leaves fd at -1, so the entry operator[] just created is erased and held_
  // stays false; the next lock for this folder tries afresh.
  if (holding.holders == 0) holding.fd = LockFolder(folder_, wait_ms);
  if (holding.fd < 0) {
    Holdings().erase(folder_);
    return;
  }
  ++holding.holders;
  held_ = true;
}

ConfigurationLock::~ConfigurationLock() {
  if (!held_) return;
  std::lock_guard<std::mutex> guard(holdings_mutex);
  auto found = Holdings().find(folder_);
  if (found == Holdings().end()) return;
  if (--found->second.holders == 0) {
    close(found->second.fd);
    Holdings().erase(found);
  }
}

}  // namespace manager
