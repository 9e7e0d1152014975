#pragma once
// The manager's headless web switches, for scripts, timers and tests:
//
//   saver-manager --web-update [--yes | --no]
//   saver-manager --install IDENT
//   and the forms' switches of form_command_line.h
//
// Each runs the same code as the window, with progress as lines on standard
// error and no window. Exit status: 0 when the run completed (also "no
// updates"), 1 with the error on standard error when it failed, 2 on bad
// usage.

#include <optional>
#include <string>
#include <vector>

#include "manager/core/manager_app.h"
#include "manager/web/web_context.h"

namespace manager::web {

// The usage lines of these switches, for --help.
extern const char* const kWebCommandLineHelp;

// Runs a web switch when the arguments (argv[1..]) hold one; nullopt when
// they hold none, so the ordinary start goes on.
std::optional<int> RunWebCommandLine(const std::vector<std::string>& arguments);

// The start-up the window would have done: install folder, configuration,
// lists. False after saying why on standard error.
bool LoadManager(ScreensaverManagerApp& app);
// The web context of a loaded manager; saving saves its configuration.
WebContext ContextOf(ScreensaverManagerApp& app);

}  // namespace manager::web
