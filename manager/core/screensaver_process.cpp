#include "manager/core/screensaver_process.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <optional>
#include <thread>

#include "manager/core/desktop_screensaver.h"
#include "manager/core/registry_path.h"
#include "manager/core/safe_names.h"
#include "manager/core/xml_attributes.h"
#include "platform/system/system.h"

namespace manager {
namespace sys = platform::system;

namespace {

constexpr int kPollMs = 1000;

void ShowCannotCreate() { sys::MessageBox("Cannot create process", "Alert", sys::MB_OK); }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Whether the program is this manager (the running one or the installed
// one, under any name): started as a screensaver it would start itself
// again, without end.
bool IsTheManager(const std::string& program, const std::string& system_dir) {
  return SameFile(program, sys::ExecutablePath()) || SameFile(program, system_dir + "/" + kManagerProgramName);
}

// Starts the program; an entry whose filename is not a plain name, or
// names the manager, is never started (a line on standard error says why).
// run_switches null: the program's settings, without arguments.
sys::Process Start(const TiXmlElement& entry, const std::string& system_dir,
                   const std::vector<std::string>* run_switches) {
  std::optional<std::string> program = ProgramPathOf(entry, system_dir);
  if (!program) return {};
  if (IsTheManager(*program, system_dir)) {
    std::fprintf(stderr, "saver-manager: screensaver '%s': %s is the manager itself; not started\n",
                 Attribute(entry, "ident").c_str(), program->c_str());
    return {};
  }
  sys::StartOptions options;
  options.program = *program;
  if (run_switches) {
    options.arguments = *run_switches;
    options.working_directory = system_dir;
  }
  return sys::StartProcess(options);
}

// The screensaver that Run mode waits for. When the desktop ends the manager
// (SIGTERM from a screensaver daemon, SIGHUP, Ctrl+C), the screensaver it
// started must end too instead of staying on the screen: the signal is passed
// on, and the manager carries on when the child has gone, so the run is still
// counted and saved.
std::atomic<pid_t> waited_child{0};
constexpr int kForwardedSignals[] = {SIGTERM, SIGINT, SIGHUP};

void ForwardToChild(int signal_number) {
  pid_t child = waited_child.load();
  if (child > 0) kill(child, signal_number);
}

// Set up before the child starts, with the signals blocked until its pid is
// known, so that a signal arriving in between is passed on too.
class SignalForwarding {
 public:
  SignalForwarding() {
    sigset_t forwarded;
    sigemptyset(&forwarded);
    for (int signal_number : kForwardedSignals) sigaddset(&forwarded, signal_number);
    pthread_sigmask(SIG_BLOCK, &forwarded, &previous_mask_);
    struct sigaction action {};
    action.sa_handler = ForwardToChild;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kForwardedSignals); ++i) {
      sigaction(kForwardedSignals[i], &action, &previous_[i]);
    }
  }
  // From now on signals go to the child (pending ones at once).
  void Attach(pid_t child) {
    waited_child.store(child);
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  }
  ~SignalForwarding() {
    waited_child.store(0);
    for (std::size_t i = 0; i < std::size(kForwardedSignals); ++i) sigaction(kForwardedSignals[i], &previous_[i], nullptr);
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  }
  SignalForwarding(const SignalForwarding&) = delete;
  SignalForwarding& operator=(const SignalForwarding&) = delete;

 private:
  sigset_t previous_mask_{};
  struct sigaction previous_[std::size(kForwardedSignals)] {};
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

int StartScreensaverProcess(const TiXmlElement& entry, const std::string& system_dir, WaitStyle style,
                            const std::vector<std::string>& run_switches) {
  if (style == WaitStyle::InWorker) {
    // The worker gets its own copy of the entry: the tree may change or go
    // away while the screensaver runs.
    std::thread([copy = TiXmlElement(entry), system_dir, run_switches] {
      sys::Process process = Start(copy, system_dir, &run_switches);
      if (!process.valid()) {
        ShowCannotCreate();
        return;
      }
      sys::WaitForProcess(process);
    }).detach();
    return 0;
  }
  SignalForwarding forwarding;
  sys::Process process = Start(entry, system_dir, &run_switches);
  if (!process.valid()) {
    ShowCannotCreate();
    return -1;
  }
  forwarding.Attach(process.pid);
  // Nothing to do meanwhile: input, passwords and closing are the
  // screensaver's business.
  sys::WaitForProcess(process, kPollMs, [] {});
  return 0;
}

int ConfigureScreensaver(const TiXmlElement& entry, const std::string& system_dir) {
  sys::Process process = Start(entry, system_dir, nullptr);
  if (!process.valid()) {
    ShowCannotCreate();
    return -1;
  }
  // Nobody waits for the settings dialog; reap it so it leaves no zombie.
  std::thread([process] { sys::WaitForProcess(process); }).detach();
  return 0;
}

bool IsManagerSystemScreensaver(const std::string& manager_path) {
  return Upper(ReadRegistryPathString(kSystemScreensaverValue)) == Upper(manager_path) &&
         (!IsXScreensaverInstalled() || DoesXScreensaverRunManager(manager_path));
}

bool SetManagerAsSystemScreensaver(const std::string& manager_path, std::string* message) {
  WriteRegistryString(kSystemScreensaverValue, manager_path);
  if (Upper(ReadRegistryPathString(kSystemScreensaverValue)) != Upper(manager_path)) {
    if (message) {
      *message = std::string("The system screensaver setting ") + kSystemScreensaverValue +
                 " could not be written (its key is made by the install).";
    }
    return false;
  }
  DesktopAnswer desktop = MakeDesktopRunManager(manager_path);
  if (message) *message = desktop.message;
  return desktop.done;
}

bool IsUpdateAvailable(const TiXmlElement& entry) {
  std::string version_path = Attribute(entry, "register_path") + "\\Version";
  std::string catalogue = Attribute(entry, "version");
  std::string installed = ReadRegistryString(version_path);
  if (installed.empty()) {
    WriteRegistryString(version_path, catalogue);
    return false;
  }
  return installed < catalogue;  // byte-wise, as texts: "1.2" is above "1.10"
}

bool OpenHelp(const std::string& install_path) { return sys::OpenUrl(install_path + "Help/help.html"); }

bool OpenHomePage(const std::string& home_page_url) { return sys::OpenUrl(home_page_url + "?from=manager"); }

}  // namespace manager
