#pragma once
// The window's Web Update and a panel's Download and Update, run on the
// window's configuration: the catalogue and lists are redrawn after a web
// update, and the window closes when an installer was left running so it
// can replace the manager's files.

#include "manager/ui/web_hooks.h"

namespace manager::ui {

void WebUpdateHookCommand(CMainWindow& window);
void DownloadHookCommand(CMainWindow& window, TiXmlElement& entry);
void UpdateHookCommand(CMainWindow& window, TiXmlElement& entry);

// Sets the web_update, download and update hooks to the commands above.
void AddUpdateHooks(WebHooks& hooks);

}  // namespace manager::ui
