#pragma once
// The commands that start network operations, as the window and the
// headless command line run them: the operation's worker behind a
// ProgressRunner, then what happens on the interface thread once the
// progress has closed (starting an installer, saving).

#include <tinyxml.h>

#include <cstdint>
#include <string>

#include "manager/web/progress.h"
#include "manager/web/web_context.h"
#include "manager/web/web_update.h"

namespace manager::web {

// Web Update: writes LastUpdateTime (now, seconds since 1970), runs the
// update behind the progress, and when the user took the manager update and
// it arrived, starts its installer silently. True when that installer
// started: the caller then writes IsLockedPreview, saves and closes. The
// caller otherwise rebuilds what results say changed, shows the summary
// when HasSummary, and saves.
bool RunWebUpdateCommand(ProgressRunner& runner, WebUpdate& update, std::int64_t now);

enum class InstallOutcome {
  Started,    // Download: the installer runs on its own; close the manager
  Finished,   // the installer ran and was waited for (Update, or waited Download)
  Failed,     // download failed, checksum wrong, or the installer did not start
  Cancelled,  // the user cancelled the download
};

struct InstallRun {
  InstallOutcome outcome = InstallOutcome::Failed;
  int exitCode = -1;      // the installer's, when it was waited for
  std::string message;    // what went wrong, for the headless report
};

// The panel's Download (silent, not waited for unless wait is set) and
// Update (no argument, waited for) commands. The temporary file is deleted
// whenever the installer was not left running on its own; a checksum
// mismatch shows its message box.
InstallRun RunDownloadCommand(WebContext& context, ProgressRunner& runner, const TiXmlElement& entry, bool wait);
InstallRun RunUpdateCommand(WebContext& context, ProgressRunner& runner, const TiXmlElement& entry);

}  // namespace manager::web
