#pragma once
// The application object of saver-manager: everything one start needs, and
// the start-up sequence that ends in one of the five modes.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "manager/core/command_line.h"
#include "manager/core/configuration_document.h"
#include "manager/core/rotation.h"
#include "manager/core/screensaver_lists.h"

namespace manager {

// The manager's registry key and its values.
inline constexpr const char* kManagerKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn Software\\Screensaver Manager";
std::string ManagerValue(const char* name);  // kManagerKey + "\" + name

inline constexpr const char* kManagerCaption = "Halvorn Screensaver Manager";
inline constexpr const char* kNotLocatedText =
    "Screensaver Manager Configuration file could not be located.\nPlease re-install the manager.";
inline constexpr const char* kNoWindowText =
    "The Screensaver Manager window cannot be shown: no graphical display is available.";
inline constexpr const char* kCorruptedText =
    "Screensaver Manager Configuration file has been corrupted.\nPlease un-install the current version of the "
    "manager completely and re-install again.";

// What the configuration window offers the core while it is open.
class MainWindow {
 public:
  virtual ~MainWindow() = default;
  virtual void SetModified(bool modified) = 0;
};

class ScreensaverManagerApp {
 public:
  // Runs the whole start-up and the chosen mode; returns the exit status.
  int InitInstance(const std::string& command_line);

  // Save, then clear the unsaved-changes flag (and the window's Apply).
  void SaveConfiguration();
  // Both lists from the catalogue, then SaveConfiguration.
  void BuildScreensaverLists();
  // Shows an entry: waits in Run mode, hands off to a worker while the
  // configuration window is open.
  int StartScreensaverProcess(TiXmlElement& entry);

  std::string managerPath;
  std::string installPath;  // ends with '/'
  std::string systemDirectory;
  IntervalTable intervalSeconds;
  ScreensaverList installedScreensavers;
  ScreensaverList availableScreensavers;
  ConfigurationDocument configuration;
  bool modified = false;
  MainWindow* mainWindow = nullptr;
  std::ofstream errorLog;
  StartMode startMode = StartMode::Configure;
  long startNumber = 0;

  // The time source of the rotation (seconds since 1970); tests replace it.
  std::function<std::int64_t()> clock;
  // Shows the configuration window until it closes and gives the exit
  // status. The program sets it when it could start its window toolkit;
  // without it Configure mode only says that no window can be shown.
  std::function<int(ScreensaverManagerApp&)> configureWindow;

 private:
  int RunMode();
  int ConfigureMode();
};

}  // namespace manager
