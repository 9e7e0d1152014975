/*
 * Runs the download-and-install commands and the closing step of Web Update. Each one hands its
 * network worker to a ProgressRunner; then, on the calling thread after the progress closes, it
 * checks what the shared transfer state left behind and starts the installer from the temporary
 * file. DownloadAndRun is the common path for Download and Update, and the two public wrappers
 * differ only in silent and wait.
 */
#include "manager/web/web_commands.h"

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/core/xml_attributes.h"
#include "manager/web/downloads.h"
#include "manager/web/transfer.h"
#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;
namespace {

InstallRun DownloadAndRun(WebContext& context, ProgressRunner& runner, const TiXmlElement& entry, bool silent, bool wait) {
  TransferState& transfer = Transfer();
  std::string title = Attribute(entry, "title");
  std::string href = Attribute(entry, "install_href");
  int result = runner.Run([&](ProgressSink& progress) { InstallerDownloadWorker(progress, title, href); });
  InstallRun run;
  // A worker that did not finish counts as Cancelled, and one that finished without a complete
  // transfer counts as Failed; e.g. a connection problem leaves transferError set, and that text
  // becomes the message.
  if (result != kWorkerFinished || !transfer.transferComplete) {
    run.outcome = result == kWorkerFinished ? InstallOutcome::Failed : InstallOutcome::Cancelled;
    run.message = transfer.transferError.empty() ? "The download was cancelled." : transfer.transferError;
    transfer.DeleteTempFile();
    return run;
  }
  // The outcome stays Failed, its default, both here and on a failed launch.
  if (!InstallerMatchesChecksum(entry, transfer.tempFilePath)) {
    transfer.DeleteTempFile();
    run.message = ChecksumMismatchText(title);
    sys::MessageBox(run.message, kManagerCaption, sys::MB_OK | sys::MB_ICONWARNING);
    return run;
  }
  sys::Process process = LaunchInstaller(context, transfer.tempFilePath, silent);
  if (!process.valid()) {
    transfer.DeleteTempFile();
    run.message = "The installer could not be started.";
    return run;
  }
  // Without waiting, the temporary file is left in place because the installer is still running
  // from it.
  if (!wait) {
    run.outcome = InstallOutcome::Started;
    return run;
  }
  run.exitCode = sys::WaitForProcess(process);
  run.outcome = InstallOutcome::Finished;
  transfer.DeleteTempFile();
  return run;
}

}  // namespace

bool RunWebUpdateCommand(ProgressRunner& runner, WebUpdate& update, std::int64_t now) {
  // The time is recorded before the update runs, so a failed or cancelled run still counts as an
  // attempt.
  WriteRegistryDword(ManagerValue("LastUpdateTime"), static_cast<std::uint32_t>(now));
  runner.Run([&](ProgressSink& progress) { update.Run(progress); });
  TransferState& transfer = Transfer();
  if (!update.results.selfUpdateChosen || !transfer.transferComplete) return false;
  // On success the temporary file stays for the running installer; only a failed launch removes
  // it.
  if (LaunchInstaller(update.context(), transfer.tempFilePath, true).valid()) return true;
  transfer.DeleteTempFile();
  return false;
}

InstallRun RunDownloadCommand(WebContext& context, ProgressRunner& runner, const TiXmlElement& entry, bool wait) {
  return DownloadAndRun(context, runner, entry, true, wait);
}

InstallRun RunUpdateCommand(WebContext& context, ProgressRunner& runner, const TiXmlElement& entry) {
  return DownloadAndRun(context, runner, entry, false, true);
}

}  // namespace manager::web
