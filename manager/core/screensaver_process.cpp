#include "manager/core/screensaver_process.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <thread>

#include "manager/core/registry_path.h"
#include "manager/core/safe_names.h"
#include "manager/core/xml_attributes.h"
#include "platform/system/system.h"

namespace manager {
namespace sys = platform::system;

namespace {

constexpr int kPollMs = 1000;

void ShowCannotCreate() { sys::MessageBox("Cannot create process", "Alert", sys::MB_OK); }

// Starts the program; an entry whose filename is not a plain name is never
// started (safe_names says why on standard error).
sys::Process Start(const TiXmlElement& entry, const std::string& system_dir, bool screensaver_run) {
  std::optional<std::string> program = ProgramPathOf(entry, system_dir);
  if (!program) return {};
  sys::StartOptions options;
  options.program = *program;
  if (screensaver_run) {
    options.arguments = {"-s"};
    options.working_directory = system_dir;
  }
  return sys::StartProcess(options);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

int StartScreensaverProcess(const TiXmlElement& entry, const std::string& system_dir, WaitStyle style) {
  if (style == WaitStyle::InWorker) {
    // The worker gets its own copy of the entry: the tree may change or go
    // away while the screensaver runs.
    std::thread([copy = TiXmlElement(entry), system_dir] {
      sys::Process process = Start(copy, system_dir, true);
      if (!process.valid()) {
        ShowCannotCreate();
        return;
      }
      sys::WaitForProcess(process);
    }).detach();
    return 0;
  }
  sys::Process process = Start(entry, system_dir, true);
  if (!process.valid()) {
    ShowCannotCreate();
    return -1;
  }
  // Nothing to do meanwhile: input, passwords and closing are the
  // screensaver's business.
  sys::WaitForProcess(process, kPollMs, [] {});
  return 0;
}

int ConfigureScreensaver(const TiXmlElement& entry, const std::string& system_dir) {
  sys::Process process = Start(entry, system_dir, false);
  if (!process.valid()) {
    ShowCannotCreate();
    return -1;
  }
  // Nobody waits for the settings dialog; reap it so it leaves no zombie.
  std::thread([process] { sys::WaitForProcess(process); }).detach();
  return 0;
}

bool IsManagerSystemScreensaver(const std::string& manager_path) {
  return Upper(ReadRegistryString(kSystemScreensaverValue)) == Upper(manager_path);
}

bool SetManagerAsSystemScreensaver(const std::string& manager_path) {
  WriteRegistryString(kSystemScreensaverValue, manager_path);
  return IsManagerSystemScreensaver(manager_path);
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
