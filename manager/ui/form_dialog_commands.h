#pragma once
// The window's forms behind the progress dialog: the poll's vote and
// results, the contact message and the newsletter subscription. Each shows
// the form's message in a box, moves the focus to a field a check refused,
// and updates the window (the locked poll, the cleared contact form).

#include "manager/ui/web_hooks.h"

namespace manager::ui {

class CDialogContact;
class CDialogSubscribe;

void VoteCommand(CMainWindow& window, TiXmlElement& poll, TiXmlElement& answer);
void PollResultsCommand(CMainWindow& window, TiXmlElement& poll);
void ContactCommand(CMainWindow& window, CDialogContact& form);
void SubscribeCommand(CMainWindow& window, CDialogSubscribe& strip);

// Sets the vote, poll_results, send_contact and subscribe hooks to the
// commands above.
void AddFormHooks(WebHooks& hooks);

}  // namespace manager::ui
