/*
 * Turns the headless switches into runs of the same web code the window uses: RunWebCommandLine
 * checks the arguments and hands --web-update and --install to their commands, and anything else
 * to the form switches. Each command first loads the manager as the window's start-up would
 * (LoadManager), builds a WebContext over that application object, and drives the operation
 * through a HeadlessProgress in place of a dialog. Results go to standard output as text, errors
 * to standard error, and the outcome becomes an exit status of 0, 1 or 2.
 */
#include "manager/web/web_command_line.h"

#include <cstdio>

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/core/screensaver_lists.h"
#include "manager/core/xml_attributes.h"
#include "manager/web/form_command_line.h"
#include "manager/web/headless_progress.h"
#include "manager/web/web_commands.h"
#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;

const char* const kWebCommandLineHelp =
    "  --web-update [--yes | --no]\n"
    "                fetch the maker's catalogue, news and poll without a window and\n"
    "                print what changed; --yes takes an offered manager update\n"
    "                (default --no)\n"
    "  --install IDENT\n"
    "                download the offered screensaver IDENT's installer, run it with\n"
    "                /silent and wait for it\n"
    "  --vote CASE_ID, --poll-results\n"
    "                vote in the current poll for the answer CASE_ID; show the\n"
    "                poll's results\n"
    "  --contact NAME EMAIL SUBJECT MESSAGE, --subscribe EMAIL\n"
    "                send the contact form (SUBJECT one of the form's subjects) or\n"
    "                subscribe EMAIL to the newsletter, after the form's checks\n"
    "  Exit status of these: 0 done (also \"no updates\"), 1 failed, 2 bad usage.\n";

namespace {

// Prints the reason with the program's prefix and gives status 2, the bad-usage status of the help
// text.
int Usage(const char* why) {
  std::fprintf(stderr, "saver-manager: %s (see --help)\n", why);
  return 2;
}

}  // namespace

bool LoadManager(ScreensaverManagerApp& app) {
  app.systemDirectory = sys::SystemDirectory();
  app.installPath = ReadRegistryString(ManagerValue("InstallPath"));
  if (app.installPath.empty()) {
    std::fprintf(stderr, "%s\n", kNotLocatedText);
    return false;
  }
  // Adds the trailing '/' that WebContext's installPath is meant to end with, so "/opt/savers"
  // becomes "/opt/savers/".
  if (app.installPath.back() != '/') app.installPath += '/';
  app.configuration.Load(app.installPath);
  // A configuration that fails validation stops the command with status 1 before any list is
  // built, reporting the file's path and the validator's last error.
  if (!app.configuration.Validate()) {
    std::fprintf(stderr, "%s\n%s: %s\n", kCorruptedText, app.configuration.FilePath().c_str(),
                 app.configuration.lastError.c_str());
    return false;
  }
  app.BuildScreensaverLists();
  return true;
}

WebContext ContextOf(ScreensaverManagerApp& app) {
  // The save function captures app by reference, so the context must not be used after app is
  // gone; both commands keep app alive on their own stack for the whole run.
  return WebContext{app.configuration, app.installPath, app.systemDirectory, app.installedScreensavers,
                    app.availableScreensavers, [&app] { app.SaveConfiguration(); }, ReadServerNames()};
}

namespace {

int WebUpdateCommand(bool yes) {
  ScreensaverManagerApp app;
  if (!LoadManager(app)) return 1;
  WebContext context = ContextOf(app);
  HeadlessProgress progress(yes);
  WebUpdate update(context);
  bool manager_installer_started = RunWebUpdateCommand(progress, update, sys::WallClockNow());
  // A started manager installer ends the command the way the window's close path does: the preview
  // lock is written and the configuration saved before success is reported.
  if (manager_installer_started) {
    WriteRegistryDword(ManagerValue("IsLockedPreview"), 1);
    app.SaveConfiguration();
    std::printf("The manager's installer was started.\n");
    return 0;
  }
  if (HasSummary(update.results)) {
    std::printf("The following information has been updated:\n");
    for (const SummaryLine& line : UpdateSummaryLines(update.results)) {
      // Section headings print flush left and their title lines indented four spaces, e.g. "1 new
      // screensaver available" followed by "    - " and the title.
      std::printf("%s%s\n", line.section ? "" : "    ", line.text.c_str());
    }
  }
  // The configuration is saved even after a failure, which keeps the sections the update finished
  // before the failing step; the exit status only tells whether a failure text was recorded.
  app.SaveConfiguration();
  return update.failure.empty() ? 0 : 1;
}

int InstallCommand(const std::string& ident) {
  ScreensaverManagerApp app;
  if (!LoadManager(app)) return 1;
  TiXmlElement* entry = app.configuration.FindScreensaver(ident);
  if (!entry) {
    std::fprintf(stderr, "saver-manager: the catalogue has no screensaver \"%s\"; run --web-update first\n",
                 ident.c_str());
    return 1;
  }
  WebContext context = ContextOf(app);
  HeadlessProgress progress;
  // wait is true so that the installer's exit status can be checked before the command reports
  // success.
  InstallRun run = RunDownloadCommand(context, progress, *entry, true);
  if (run.outcome != InstallOutcome::Finished) {
    std::fprintf(stderr, "saver-manager: %s\n", run.message.c_str());
    return 1;
  }
  // A finished run whose installer returned a nonzero status still makes the command fail.
  if (run.exitCode != 0) {
    std::fprintf(stderr, "saver-manager: the installer of %s ended with status %d\n",
                 Attribute(*entry, "title").c_str(), run.exitCode);
    return 1;
  }
  std::printf("%s was installed; the manager takes it in at its next start.\n", Attribute(*entry, "title").c_str());
  return 0;
}

}  // namespace

std::optional<int> RunWebCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string& command = arguments[0];
  if (command == "--web-update") {
    // At most one option is allowed; with none, yes stays false, which matches the help's default
    // of --no.
    if (arguments.size() > 2) return Usage("--web-update takes at most one of --yes or --no");
    bool yes = false;
    if (arguments.size() == 2) {
      if (arguments[1] != "--yes" && arguments[1] != "--no") return Usage("--web-update takes --yes or --no");
      yes = arguments[1] == "--yes";
    }
    return WebUpdateCommand(yes);
  }
  if (command == "--install") {
    if (arguments.size() != 2 || arguments[1].empty()) return Usage("--install takes one screensaver ident");
    return InstallCommand(arguments[1]);
  }
  // Any other first argument is left to RunFormCommandLine, and its result is returned unchanged.
  return RunFormCommandLine(arguments);
}

}  // namespace manager::web
