#pragma once
// The manager as a screen saver daemon's hack: "saver-manager -root" (or
// "--root", "-window-id N", "--window-id N", as xscreensaver 6 and its
// settings dialog pass them) is Run mode inside the daemon's window. The
// screensaver the rotation picks is started with "-window-id N" on that
// window (the one named by XSCREENSAVER_WINDOW for -root), or with "-root"
// when there is none, instead of the full-screen "-s".

#include <optional>
#include <string>
#include <vector>

namespace manager {

struct HackSwitches {
  std::vector<std::string> saver_switches;  // what the screensaver is started with
  std::string error;                        // a bad window number
};

// nullopt when the arguments hold no daemon switch. arguments: argv[1..];
// xscreensaver_window: the value of XSCREENSAVER_WINDOW, or null.
std::optional<HackSwitches> ReadHackSwitches(const std::vector<std::string>& arguments,
                                             const char* xscreensaver_window);

}  // namespace manager
