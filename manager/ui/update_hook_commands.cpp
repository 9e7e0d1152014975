#include "manager/ui/update_hook_commands.h"

#include "manager/ui/main_window.h"
#include "manager/ui/model/manager_model.h"
#include "manager/ui/web_dialog_commands.h"
#include "manager/web/web_context.h"

namespace manager::ui {
namespace {

web::WebContext ContextOf(CMainWindow& window) {
  ManagerModel& model = window.model();
  ScreensaverManagerApp& app = model.app();
  return web::WebContext{app.configuration,         app.installPath,           app.systemDirectory,
                         app.installedScreensavers, app.availableScreensavers, [&model] { model.Save(); },
                         web::ReadServerNames()};
}

// The command has already locked preview and saved; the window only closes.
void CloseFor(CMainWindow& window, WindowAfter after) {
  if (after == WindowAfter::Close) window.SaveAndClose();
}

// Later, from the window's own queue: the button that started the command
// sits on a panel that the rebuild destroys.
void RebuildLater(CMainWindow& window) {
  window.CallAfter([&window] { window.model().Notify(ManagerModel::Change::Catalogue); });
}

}  // namespace

void WebUpdateHookCommand(CMainWindow& window) {
  web::WebContext context = ContextOf(window);
  web::WebUpdate update(context);
  WindowAfter after = WebUpdateCommand(&window, update, [&window](const web::WebUpdateResults&) {
    window.model().Notify(ManagerModel::Change::Catalogue);
  });
  CloseFor(window, after);
}

void DownloadHookCommand(CMainWindow& window, TiXmlElement& entry) {
  web::WebContext context = ContextOf(window);
  CloseFor(window, DownloadCommand(&window, context, entry));
}

void UpdateHookCommand(CMainWindow& window, TiXmlElement& entry) {
  web::WebContext context = ContextOf(window);
  if (UpdateCommand(&window, context, entry)) RebuildLater(window);
}

void AddUpdateHooks(WebHooks& hooks) {
  hooks.web_update = WebUpdateHookCommand;
  hooks.download = DownloadHookCommand;
  hooks.update = UpdateHookCommand;
}

}  // namespace manager::ui
