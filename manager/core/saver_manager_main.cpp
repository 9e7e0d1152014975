// saver-manager: runs and manages the installed screensavers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "manager/core/command_line.h"
#include "manager/core/hack_mode.h"
#include "manager/core/manager_app.h"
#include "manager/core/screensaver_process.h"
#include "manager/ui/configure_mode.h"
#include "manager/ui/form_dialog_commands.h"
#include "manager/ui/update_hook_commands.h"
#include "manager/web/web_command_line.h"
#include "platform/system/system.h"

// --help is honoured anywhere among the arguments and wins over every other switch, printing the
// usage and the web command line's help.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "Usage: saver-manager [/s | /c | /p WINDOW | /t | /a]\n"
          "  (none), /c    open the manager window\n"
          "  /s            run the current screensaver of the rotation\n"
          "  /p WINDOW     draw a preview inside the X window WINDOW\n"
          "  /t, /a        test and password-change switches (a message only)\n"
          "  -root         run the rotation inside a screen saver daemon's window\n"
          "                (XSCREENSAVER_WINDOW); for xscreensaver's programs: list\n"
          "  -window-id WINDOW  the same inside the X window WINDOW\n"
          "  --activate    make the manager the system screensaver (and, where\n"
          "                xscreensaver is installed, the one it runs)\n"
          "'-' may stand for '/', and letters may be in either case; xscreensaver's\n"
          "--root and --window-id work too.\n"
          "The install folder is the registry value InstallPath under\n"
          "HKLM\\SOFTWARE\\Halvorn Software\\Screensaver Manager; screensaver programs are\n"
          "found in $SCREENSAVER_SYSTEM_DIR, else the folder of this program.\n"
          "Without a window:\n%s",
          manager::web::kWebCommandLineHelp);
      return 0;
    }
  }
  std::vector<std::string> arguments(argv, argv + argc);
  // --activate is handled before anything else is set up; it registers saver-manager in the system
  // directory as the system screensaver, printing the message to stdout on success and to stderr
  // on failure.
  if (std::find(arguments.begin() + 1, arguments.end(), "--activate") != arguments.end()) {
    std::string message;
    const bool done = manager::SetManagerAsSystemScreensaver(
        platform::system::SystemDirectory() + "/saver-manager", &message);
    std::fprintf(done ? stdout : stderr, "%s\n", message.c_str());
    return done ? 0 : 1;
  }
  // The web command line gets the arguments without the program name; when it claims them, its
  // status is the exit status and no application object is created.
  if (auto status = manager::web::RunWebCommandLine({arguments.begin() + 1, arguments.end()})) return *status;
  const std::string command_line = manager::CommandLineText(arguments);
  manager::ScreensaverManagerApp app;
  // Inside a screen saver daemon's window: the screensaver goes there too.
  if (auto hack = manager::ReadHackSwitches({arguments.begin() + 1, arguments.end()},
                                            std::getenv("XSCREENSAVER_WINDOW"))) {
    // A malformed daemon switch ends the program with status 2 before any mode starts.
    if (!hack->error.empty()) {
      std::fprintf(stderr, "saver-manager: %s\n", hack->error.c_str());
      return 2;
    }
    app.runSwitches = hack->saver_switches;
  }
  // The window's toolkit starts before anything of Configure mode may show
  // a message box, so those boxes are the toolkit's too.
  long number = 0;
  // The command line is parsed here only to pick the mode; InitInstance parses it again. When the
  // toolkit cannot start, configureWindow stays empty and Configure mode only reports that no
  // window can be shown.
  if (manager::ParseCommandLine(command_line, number) == manager::StartMode::Configure &&
      manager::ui::StartToolkit(argc, argv)) {
    // The form and update hooks are added to the current web hooks, and the result is installed
    // before the window can use it.
    manager::ui::WebHooks hooks = manager::ui::GetWebHooks();
    manager::ui::AddFormHooks(hooks);
    manager::ui::AddUpdateHooks(hooks);
    manager::ui::SetWebHooks(hooks);
    app.configureWindow = manager::ui::RunMainWindow;
  }
  int status = app.InitInstance(command_line);
  // StopToolkit runs on every path that reaches InitInstance, including modes that never started
  // the toolkit.
  manager::ui::StopToolkit();
  return status;
}
