/*
 * Drives one start of the manager: it finds the install folder in the registry, opens the error
 * log, loads and validates the configuration, builds the screensaver lists and then dispatches on
 * the command-line mode. Run mode applies time rotation, runs the current screensaver, applies run
 * rotation and saves; Configure mode holds the window lock while configureWindow runs.
 * SaveConfiguration writes the document back and clears the modified flags.
 */
#include "manager/core/manager_app.h"

#include <cstdio>
#include <ctime>

#include "manager/core/error_log.h"
#include "manager/core/preview_window.h"
#include "manager/core/registry_path.h"
#include "manager/core/screensaver_process.h"
#include "manager/core/window_lock.h"
#include "platform/system/system.h"

namespace manager {
namespace sys = platform::system;

// Joins a value name to the manager's key with a backslash, e.g. kManagerKey followed by
// \InstallPath.
std::string ManagerValue(const char* name) { return std::string(kManagerKey) + "\\" + name; }

int ScreensaverManagerApp::InitInstance(const std::string& command_line) {
  systemDirectory = sys::SystemDirectory();
  managerPath = systemDirectory + "/saver-manager";
  // A clock set by the caller beforehand is kept; otherwise the wall clock is used.
  if (!clock) clock = [] { return sys::WallClockNow(); };

  // A configuration window is open: that window is the manager for now.
  if (IsConfigurationWindowOpen()) {
    std::fprintf(stderr, "saver-manager: the manager window is already open\n");
    return 0;
  }

  installPath = ReadRegistryString(ManagerValue("InstallPath"));
  if (installPath.empty()) {
    sys::MessageBox(kNotLocatedText, kManagerCaption, sys::MB_OK | sys::MB_ICONSTOP);
    return 1;
  }
  // Paths are later built as installPath + "XML/...", so the trailing slash is required.
  if (installPath.back() != '/') installPath += '/';

  std::time_t now = static_cast<std::time_t>(sys::WallClockNow());
  std::tm local{};
  localtime_r(&now, &local);
  // The log is opened before loading, so it is truncated and stamped even when the configuration
  // then fails.
  OpenErrorLog(errorLog, installPath, local);

  configuration.Load(installPath);
  if (!configuration.Validate()) {
    std::fprintf(stderr, "saver-manager: %s: %s\n", configuration.FilePath().c_str(),
                 configuration.lastError.c_str());
    sys::MessageBox(kCorruptedText, kManagerCaption, sys::MB_OK | sys::MB_ICONSTOP);
    return 1;
  }
  // This also saves, so whatever Validate repaired or merged reaches disk before any mode runs.
  BuildScreensaverLists();
  intervalSeconds = DefaultIntervalTable();

  startMode = ParseCommandLine(command_line, startNumber);
  // Every start except Preview clears IsLockedPreview, so a refused preview stays refused only
  // until another mode starts.
  if (startMode != StartMode::Preview) WriteRegistryDword(ManagerValue("IsLockedPreview"), 0);

  switch (startMode) {
    case StartMode::Preview:
      // A set IsLockedPreview makes a preview start exit at once.
      if (ReadRegistryDword(ManagerValue("IsLockedPreview")) != 0) return 0;
      return RunPreviewWindow(static_cast<unsigned long>(startNumber));
    case StartMode::Run:
      return RunMode();
    case StartMode::Test:
      sys::MessageBox("", "sm_test", sys::MB_OK);
      return 0;
    case StartMode::PasswordChange:
      sys::MessageBox("", "sm_passwordchange", sys::MB_OK);
      return 0;
    case StartMode::Configure:
    default:
      return ConfigureMode();
  }
}

int ScreensaverManagerApp::RunMode() {
  RotationEngine rotation(configuration, installedScreensavers, intervalSeconds, clock);
  rotation.ApplyTimeRotation();
  // Time rotation comes before the run and run rotation after it, with one save afterwards
  // recording both.
  rotation.RunCurrentScreensaver([this](TiXmlElement& entry) { return StartScreensaverProcess(entry); });
  rotation.ApplyRunRotation();
  SaveConfiguration();
  return 0;
}

int ScreensaverManagerApp::ConfigureMode() {
  // Held while the window would be open, so that other starts leave it be.
  ConfigurationWindowLock lock;
  if (configureWindow) return configureWindow(*this);
  sys::MessageBox(kNoWindowText, kManagerCaption, sys::MB_OK | sys::MB_ICONSTOP);
  return 1;
}

void ScreensaverManagerApp::SaveConfiguration() {
  if (!configuration.Save(installPath)) {
    std::fprintf(stderr, "saver-manager: saving the configuration failed: %s\n", configuration.lastError.c_str());
  }
  // modified is cleared even when Save failed; the failure is only reported on standard error.
  modified = false;
  if (mainWindow) mainWindow->SetModified(false);
}

void ScreensaverManagerApp::BuildScreensaverLists() {
  manager::BuildScreensaverLists(configuration, systemDirectory, installedScreensavers, availableScreensavers);
  SaveConfiguration();
}

int ScreensaverManagerApp::StartScreensaverProcess(TiXmlElement& entry) {
  // With a main window the wait happens in a worker; without one this call waits.
  return manager::StartScreensaverProcess(entry, systemDirectory, mainWindow ? WaitStyle::InWorker : WaitStyle::Wait);
}

}  // namespace manager
