// Starting programs and waiting for them.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/system/system.h"

extern char** environ;

namespace platform::system {
namespace {

int StatusToExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The signals a child gets back to their default action, whatever this
// process did with them (the saver host ignores or catches some).
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM};

}  // namespace

Process StartProcess(const StartOptions& options) {
  if (options.program.empty()) return {};
  std::vector<std::string> args;
  args.push_back(options.program);
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!options.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
  }
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : kDefaultSignals) sigaddset(&defaults, signal);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &unblocked);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.new_session) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  // A bare name is looked up on PATH; anything with a slash is taken as is.
  bool search = options.program.find('/') == std::string::npos;
  int error = search ? posix_spawnp(&pid, options.program.c_str(), &actions, &attributes, argv.data(), environ)
                     : posix_spawn(&pid, options.program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return {};
  return Process{pid};
}

int WaitForProcess(Process process, int poll_ms, const std::function<void()>& on_poll) {
  if (!process.valid()) return -1;
  int status = 0;
  if (poll_ms <= 0) {
    pid_t result;
    do {
      result = waitpid(process.pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    return result == process.pid ? StatusToExitCode(status) : -1;
  }
  // Check often so the end is noticed at once; call on_poll every poll_ms.
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(poll_ms);
  const auto check = std::min<Clock::duration>(period, std::chrono::milliseconds(10));
  auto next_poll = Clock::now() + period;
  for (;;) {
    pid_t result = waitpid(process.pid, &status, WNOHANG);
    if (result == process.pid) return StatusToExitCode(status);
    if (result < 0 && errno != EINTR) return -1;
    if (Clock::now() >= next_poll) {
      if (on_poll) on_poll();
      next_poll += period;
    }
    std::this_thread::sleep_for(check);
  }
}

bool IsProcessRunning(Process process) {
  if (!process.valid()) return false;
  siginfo_t info{};
  // WNOWAIT leaves an ended child for WaitForProcess to collect.
  if (waitid(P_PID, static_cast<id_t>(process.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

void LowerThreadPriority() {
  // On Linux a thread's nice value is its own, set through its thread id.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
}

}  // namespace platform::system
