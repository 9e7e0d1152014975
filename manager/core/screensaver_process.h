#pragma once
// Starting screensaver programs, the system screensaver setting, installed
// versions and opening help and web pages.

#include <tinyxml.h>

#include <string>
#include <vector>

namespace manager {

// The registry value that names the system's screensaver program.
inline constexpr const char* kSystemScreensaverValue = "HKCU\\Control Panel\\Desktop\\SCRNSAVE.EXE";
// The manager's own program in the system directory.
inline constexpr const char* kManagerProgramName = "saver-manager";

enum class WaitStyle {
  Wait,      // Run mode: wait here until the screensaver ends
  InWorker,  // configuration window open: a worker thread waits, return at once
};

// Starts the entry's program from the system directory with "-s" and the
// system directory as working directory. Wait: returns when the program has
// ended, checking once a second; SIGTERM, SIGINT and SIGHUP sent to the
// manager meanwhile are passed on to the screensaver. InWorker: hands start
// and wait to a detached thread and returns 0 at once. Failure shows "Cannot
// create process" ("Alert") and returns -1 (a worker's box goes to the
// interface thread when one has registered, see platform/system). A program
// that is the manager itself (its running executable or
// system_dir/saver-manager, under any name) is never started: that counts
// as a failure. run_switches replace "-s" where the screensaver must draw
// elsewhere (in a screen saver daemon's window, see hack_mode.h).
int StartScreensaverProcess(const TiXmlElement& entry, const std::string& system_dir, WaitStyle style,
                            const std::vector<std::string>& run_switches = {"-s"});

// Starts the entry's program without arguments (its own settings dialog) in
// the caller's working directory; does not wait. 0, or -1 after the same
// failure message.
int ConfigureScreensaver(const TiXmlElement& entry, const std::string& system_dir);

// Whether the system screensaver setting names manager_path, ignoring case,
// and, where xscreensaver is installed, its settings run the manager too.
bool IsManagerSystemScreensaver(const std::string& manager_path);
// Writes manager_path to the setting (only if its key exists) and then makes
// the desktop's screen saver daemon run the manager (desktop_screensaver.h).
// True only when both took; message (when given) gets the text for the
// person: what was done, or what to do instead.
bool SetManagerAsSystemScreensaver(const std::string& manager_path, std::string* message = nullptr);

// Whether the catalogue's version is newer than the installed one (register
// path + "\Version"), compared byte-wise as text. An empty installed version
// is set to the catalogue's and counts as up to date.
bool IsUpdateAvailable(const TiXmlElement& entry);

// Opens install_path + "Help/help.html" with the desktop's opener.
bool OpenHelp(const std::string& install_path);
// Opens the maker's home page with the query that tells it who sent the
// visitor.
bool OpenHomePage(const std::string& home_page_url);

}  // namespace manager
