/*
 * Runs the web update, a download and an update behind a progress dialog. Each outcome decides
 * whether the window stays open; before any close, the preview is locked and the configuration
 * saved.
 */
#include "manager/ui/web_dialog_commands.h"

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/ui/progress_dialog.h"
#include "manager/ui/update_results_dialog.h"
#include "manager/web/web_commands.h"
#include "platform/system/system.h"

namespace manager::ui {
namespace {

WindowAfter LockPreviewSaveAndClose(web::WebContext& context) {
  WriteRegistryDword(ManagerValue("IsLockedPreview"), 1);
  context.save();
  return WindowAfter::Close;
}

}  // namespace

WindowAfter WebUpdateCommand(wxWindow* window, web::WebUpdate& update,
                             const std::function<void(const web::WebUpdateResults&)>& refresh) {
  DialogProgressRunner runner(window);
  web::WebContext& context = update.context();
  if (web::RunWebUpdateCommand(runner, update, platform::system::WallClockNow())) {
    return LockPreviewSaveAndClose(context);
  }
  // The refresh runs before the summary dialog, so the lists are already rebuilt behind it.
  if (refresh) refresh(update.results);
  if (web::HasSummary(update.results)) {
    CDialogUpdateResults summary(window, update.results, context.installPath);
    summary.ShowModal();
  }
  // The configuration is saved whether or not a summary was shown.
  context.save();
  return WindowAfter::KeepOpen;
}

WindowAfter DownloadCommand(wxWindow* window, web::WebContext& context, const TiXmlElement& entry) {
  DialogProgressRunner runner(window);
  web::InstallRun run = web::RunDownloadCommand(context, runner, entry, false);
  // Only a started installer closes the window; any other outcome keeps it open.
  if (run.outcome == web::InstallOutcome::Started) return LockPreviewSaveAndClose(context);
  return WindowAfter::KeepOpen;
}

bool UpdateCommand(wxWindow* window, web::WebContext& context, const TiXmlElement& entry) {
  DialogProgressRunner runner(window);
  web::InstallRun run = web::RunUpdateCommand(context, runner, entry);
  // Only Finished gives true, and only then does the caller rebuild; Started or any other outcome
  // gives false.
  return run.outcome == web::InstallOutcome::Finished;
}

}  // namespace manager::ui
