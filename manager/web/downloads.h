#pragma once
// Files that reach the disk through the transfer layer: screenshots (moved
// into the install folder's Screenshots/, never over an existing one),
// installers of screensavers and of the manager (kept in the temporary
// folder with the suffix ".exe"), and starting those installers.

#include <tinyxml.h>

#include <string>

#include "manager/web/progress.h"
#include "manager/web/web_context.h"
#include "platform/system/system.h"

namespace manager::web {

// How often a failing screenshot move is tried (100 ms apart).
inline constexpr int kScreenshotMoveAttempts = 50;

// Fetches entry's screenshot_href into Screenshots/ + screenshot_filename.
// An existing file of that name is kept and the download discarded. A
// failure is reported (FinishTransfer) and gives false.
bool DownloadScreenshot(WebContext& context, ProgressSink& progress, TiXmlElement& entry);

// The manager's own installer into the temporary file, with the status text
// "Getting Screensaver Manager (size: ..MB): ..%"; reports its own failure.
void DownloadManagerUpdate(WebContext& context, ProgressSink& progress);

// The worker of a panel's Download and Update commands: entry's installer
// into the temporary file.
void InstallerDownloadWorker(ProgressSink& progress, const std::string& title, const std::string& install_href);

// "Downloading <title> (size: 5.0MB): 40%" (or "(size: unknown)" when the
// length is not known).
std::string InstallerStatusText(const std::string& title, double megabytes, int percent);
std::string ManagerStatusText(double megabytes, int percent);

// Lower-case hex SHA-256 of the file's bytes; "" when it cannot be read.
std::string FileSha256(const std::string& path);
// Whether the downloaded installer may run: true when the entry carries no
// install_sha256, else whether the file's digest equals it (any case).
bool InstallerMatchesChecksum(const TiXmlElement& entry, const std::string& path);
std::string ChecksumMismatchText(const std::string& title);

// Makes the installer executable for its owner only and starts it in a
// session of its own, with the single argument "/silent" when silent. The
// installer finds the system directory and the install folder in its
// environment: SCREENSAVER_SYSTEM_DIR and SCREENSAVER_INSTALL_PATH.
platform::system::Process LaunchInstaller(const WebContext& context, const std::string& path, bool silent);

}  // namespace manager::web
