#pragma once
// Making the desktop's screen saver daemon run the manager.
//
// On X11 desktops the program that notices idleness and starts screen
// savers is xscreensaver. "The manager is the system screensaver" means
// there: ~/.xscreensaver lists "<managerPath> -root" among its programs
// and runs only that one ("one screensaver" mode). The file is edited in
// place (see xscreensaver_settings.h): a backup of the old file first, then
// the new text written to a temporary file and renamed over it. xscreensaver
// 6 reads the file again before it next blanks the screen, so a running
// daemon needs no restart.
//
// Without xscreensaver nothing starts the manager; the answer then says how
// a lighter locker (xss-lock) can run "saver-manager /s" instead.

#include <string>

namespace manager {

struct DesktopAnswer {
  bool done = false;    // the desktop now starts the manager when idle
  std::string message;  // for the person: what was done, or what to do
};

// "$HOME/.xscreensaver".
std::string XScreensaverSettingsPath();
// The backup written before each change.
std::string XScreensaverBackupPath();
// Whether the daemon "xscreensaver" is found on PATH.
bool IsXScreensaverInstalled();

// The programs entry that runs the manager in the daemon's window.
std::string ManagerHackCommand(const std::string& manager_path);

// Makes xscreensaver run the manager, or says how to do without it.
DesktopAnswer MakeDesktopRunManager(const std::string& manager_path);
// Whether xscreensaver's settings run the manager now (false without
// xscreensaver or its file).
bool DoesXScreensaverRunManager(const std::string& manager_path);

}  // namespace manager
