#pragma once
// What the manager window leaves to the web layer: the web update, the
// downloads of offered and newer screensavers, the poll's vote and results
// and sending the contact form and the newsletter subscription. The web layer sets these once at start;
// until it does, the window says that the function is not available.

#include <tinyxml.h>

#include <functional>

namespace manager::ui {

class CMainWindow;
class CDialogContact;
class CDialogSubscribe;

struct WebHooks {
  // Runs the web update; afterwards the model is told Change::Catalogue.
  std::function<void(CMainWindow& window)> web_update;
  // Downloads an offered screensaver's installer and hands it to
  // CMainWindow::LaunchInstaller.
  std::function<void(CMainWindow& window, TiXmlElement& entry)> download;
  // Downloads and runs the newer installer of an installed screensaver.
  std::function<void(CMainWindow& window, TiXmlElement& entry)> update;
  std::function<void(CMainWindow& window, TiXmlElement& poll, TiXmlElement& answer)> vote;
  std::function<void(CMainWindow& window, TiXmlElement& poll)> poll_results;
  std::function<void(CMainWindow& window, CDialogContact& form)> send_contact;
  std::function<void(CMainWindow& window, CDialogSubscribe& strip)> subscribe;
};

void SetWebHooks(WebHooks hooks);
const WebHooks& GetWebHooks();

}  // namespace manager::ui
