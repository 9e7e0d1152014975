#include "manager/core/manager_app.h"

#include <cstdio>
#include <ctime>

#include "manager/core/configuration_lock.h"
#include "manager/core/error_log.h"
#include "manager/core/preview_window.h"
#include "manager/core/registry_path.h"
#include "manager/core/screensaver_process.h"
#include "manager/core/window_lock.h"
#include "platform/system/system.h"

namespace manager {
namespace sys = platform::system;

std::string ManagerValue(const char* name) { return std::string(kManagerKey) + "\\" + name; }

int ScreensaverManagerApp::InitInstance(const std::string& command_line) {
  systemDirectory = sys::SystemDirectory();
  managerPath = systemDirectory + "/" + kManagerProgramName;
  if (!clock) clock = [] { return sys::WallClockNow(); };

  // A configuration window is open: that window is the manager for now.
  if (IsConfigurationWindowOpen()) {
    std::fprintf(stderr, "saver-manager: the manager window is already open\n");
    return 0;
  }

  installPath = ReadRegistryPathString(ManagerValue("InstallPath"));
  if (installPath.empty()) {
    sys::MessageBox(kNotLocatedText, kManagerCaption, sys::MB_OK | sys::MB_ICONSTOP);
    return 1;
  }
  if (installPath.back() != '/') installPath += '/';

  std::time_t now = static_cast<std::time_t>(sys::WallClockNow());
  std::tm local{};
  localtime_r(&now, &local);
  errorLog.Open(installPath, local);

  // Held from loading to saving, so that no other start's changes are lost
  // in between; Run mode keeps it until its time rule has been saved.
  startupLock_.emplace(installPath);
  if (!ReadConfiguration()) {
    std::fprintf(stderr, "saver-manager: %s: %s\n", configuration.FilePath().c_str(),
                 configuration.lastError.c_str());
    startupLock_.reset();
    sys::MessageBox(kCorruptedText, kManagerCaption, sys::MB_OK | sys::MB_ICONSTOP);
    return 1;
  }
  SaveConfiguration();
  intervalSeconds = DefaultIntervalTable();

  startMode = ParseCommandLine(command_line, startNumber);
  if (startMode != StartMode::Preview) WriteRegistryDword(ManagerValue("IsLockedPreview"), 0);
  if (startMode != StartMode::Run) startupLock_.reset();

  switch (startMode) {
    case StartMode::Preview:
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
  // The time rule moves Current before the run; saved at once (still under
  // the start-up lock) so that other starts during the run see it.
  RotationEngine(configuration, installedScreensavers, intervalSeconds, clock).ApplyTimeRotation();
  SaveConfiguration();
  startupLock_.reset();

  const std::string shown = configuration.CurrentIdent();
  RotationEngine(configuration, installedScreensavers, intervalSeconds, clock)
      .RunCurrentScreensaver([this](TiXmlElement& entry) { return StartScreensaverProcess(entry); });

  // The run may have lasted hours, and other starts may have changed the
  // document meanwhile (merged an installer's entry whose file is gone,
  // saved the user's choices): the run is recorded on a fresh reading.
  ConfigurationLock lock(installPath);
  if (!ReadConfiguration()) {
    std::fprintf(stderr, "saver-manager: %s: %s; the run is not recorded\n", configuration.FilePath().c_str(),
                 configuration.lastError.c_str());
    return 1;
  }
  // Someone chose another screensaver during the run: that choice stands,
  // and the run does not count towards it.
  if (configuration.CurrentIdent() == shown) {
    RotationEngine(configuration, installedScreensavers, intervalSeconds, clock).ApplyRunRotation();
  }
  SaveConfiguration();
  return 0;
}

int ScreensaverManagerApp::ConfigureMode() {
  // Held while the window is open, so that other starts leave it be. A
  // start that finds it taken (another window opened at the same moment)
  // ends here.
  ConfigurationWindowLock lock;
  if (lock.state() == ConfigurationWindowLock::State::HeldElsewhere) {
    std::fprintf(stderr, "saver-manager: the manager window is already open\n");
    return 0;
  }
  if (configureWindow) return configureWindow(*this);
  sys::MessageBox(kNoWindowText, kManagerCaption, sys::MB_OK | sys::MB_ICONSTOP);
  return 1;
}

bool ScreensaverManagerApp::SaveConfiguration() {
  ConfigurationLock lock(installPath);
  if (!configuration.Save(installPath)) {
    std::fprintf(stderr, "saver-manager: saving the configuration failed: %s\n", configuration.lastError.c_str());
    return false;  // the changes are still unsaved
  }
  modified = false;
  if (mainWindow) mainWindow->SetModified(false);
  return true;
}

bool ScreensaverManagerApp::ReadConfiguration() {
  configuration.Load(installPath);
  if (!configuration.Validate()) return false;
  manager::BuildScreensaverLists(configuration, systemDirectory, installedScreensavers, availableScreensavers);
  return true;
}

void ScreensaverManagerApp::BuildScreensaverLists() {
  manager::BuildScreensaverLists(configuration, systemDirectory, installedScreensavers, availableScreensavers);
  SaveConfiguration();
}

int ScreensaverManagerApp::StartScreensaverProcess(TiXmlElement& entry) {
  return manager::StartScreensaverProcess(entry, systemDirectory, mainWindow ? WaitStyle::InWorker : WaitStyle::Wait,
                                          runSwitches);
}

}  // namespace manager
