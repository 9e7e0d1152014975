// saver-manager: runs and manages the installed screensavers.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "manager/core/command_line.h"
#include "manager/core/manager_app.h"
#include "manager/ui/configure_mode.h"
#include "manager/ui/form_dialog_commands.h"
#include "manager/web/web_command_line.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "Usage: saver-manager [/s | /c | /p WINDOW | /t | /a]\n"
          "  (none), /c    open the manager window\n"
          "  /s            run the current screensaver of the rotation\n"
          "  /p WINDOW     draw a preview inside the X window WINDOW\n"
          "  /t, /a        test and password-change switches (a message only)\n"
          "'-' may stand for '/', and letters may be in either case.\n"
          "The install folder is the registry value InstallPath under\n"
          "HKLM\\SOFTWARE\\Halvorn Software\\Screensaver Manager; screensaver programs are\n"
          "found in $SCREENSAVER_SYSTEM_DIR, else the folder of this program.\n"
          "Without a window:\n%s",
          manager::web::kWebCommandLineHelp);
      return 0;
    }
  }
  std::vector<std::string> arguments(argv, argv + argc);
  if (auto status = manager::web::RunWebCommandLine({arguments.begin() + 1, arguments.end()})) return *status;
  const std::string command_line = manager::CommandLineText(arguments);
  manager::ScreensaverManagerApp app;
  // The window's toolkit starts before anything of Configure mode may show
  // a message box, so those boxes are the toolkit's too.
  long number = 0;
  if (manager::ParseCommandLine(command_line, number) == manager::StartMode::Configure &&
      manager::ui::StartToolkit(argc, argv)) {
    manager::ui::WebHooks hooks = manager::ui::GetWebHooks();
    manager::ui::AddFormHooks(hooks);
    manager::ui::SetWebHooks(hooks);
    app.configureWindow = manager::ui::RunMainWindow;
  }
  int status = app.InitInstance(command_line);
  manager::ui::StopToolkit();
  return status;
}
