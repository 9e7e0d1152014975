#pragma once
// The window's network commands with their dialogs: Web Update (progress,
// then the summary), and a screensaver panel's Download and Update. The
// main window calls these and then refreshes what changed.

#include <tinyxml.h>
#include <wx/wx.h>

#include <functional>

#include "manager/web/web_context.h"
#include "manager/web/web_update.h"

namespace manager::ui {

enum class WindowAfter { KeepOpen, Close };

// Runs the web update behind CProgressDialog. When the user took the
// manager update and its installer started: IsLockedPreview = 1, save, and
// Close is returned (the window closes so the installer can replace the
// manager). Otherwise refresh(results) lets the window rebuild its lists
// and panels, the summary dialog follows when there is something to show,
// and the configuration is saved.
WindowAfter WebUpdateCommand(wxWindow* window, web::WebUpdate& update,
                             const std::function<void(const web::WebUpdateResults&)>& refresh);

// Download of an offered screensaver: its installer runs silently on its
// own; then IsLockedPreview = 1, save, Close. KeepOpen when it was
// cancelled, failed or did not start.
WindowAfter DownloadCommand(wxWindow* window, web::WebContext& context, const TiXmlElement& entry);

// Update of an installed screensaver: its installer runs without arguments
// and the manager waits for it. True when it ran (the panel refreshes).
bool UpdateCommand(wxWindow* window, web::WebContext& context, const TiXmlElement& entry);

}  // namespace manager::ui
