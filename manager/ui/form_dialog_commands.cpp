/*
 * Runs the window's four web forms behind a progress dialog and turns each outcome into what the
 * user sees. Each command reads its inputs, calls the matching web function with the server names
 * from ReadServerNames, shows any message, and then updates the window or the form. AddFormHooks
 * installs the commands into WebHooks, through which the window reaches them.
 */
#include "manager/ui/form_dialog_commands.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "manager/ui/contact_page.h"
#include "manager/ui/main_window.h"
#include "manager/ui/model/manager_model.h"
#include "manager/ui/news_page.h"
#include "manager/ui/poll_results_dialog.h"
#include "manager/ui/progress_dialog.h"
#include "manager/ui/subscribe_strip.h"
#include "manager/web/contact_forms.h"
#include "manager/web/news_poll.h"

namespace manager::ui {
namespace {

// An empty message means the outcome needs no box; the outcome's flags pass through to choose the
// box's style.
void Show(wxWindow* owner, const web::FormOutcome& outcome) {
  if (!outcome.message.empty()) ShowManagerMessage(owner, outcome.message, outcome.flags);
}

// Converts wx strings to UTF-8 std::strings for the web layer.
std::string Text(const wxString& text) { return std::string(text.ToUTF8()); }

}  // namespace

void VoteCommand(CMainWindow& window, TiXmlElement& poll, TiXmlElement& answer) {
  DialogProgressRunner runner(&window);
  // Saving the model is handed over as a callback; whether and when it runs is up to SendVote.
  web::FormOutcome outcome =
      web::SendVote(runner, web::ReadServerNames(), poll, &answer, [&window] { window.model().Save(); });
  Show(&window, outcome);
  // The check skips the refresh when the window has no poll panel.
  if (outcome.success && window.vote()) window.vote()->ShowVoteState();
}

void PollResultsCommand(CMainWindow& window, TiXmlElement& poll) {
  DialogProgressRunner runner(&window);
  std::optional<web::PollResults> results = web::FetchPollResults(runner, web::ReadServerNames(), poll);
  if (!results) return;
  CDialogVoteResults dialog(&window, *results);
  dialog.ShowModal();
}

void ContactCommand(CMainWindow& window, CDialogContact& form) {
  web::ContactForm fields{Text(form.name()->GetValue()), Text(form.email()->GetValue()),
                          Text(form.subject()->GetStringSelection()), Text(form.message()->GetValue())};
  DialogProgressRunner runner(&window);
  std::optional<web::ContactRefusal> refusal;
  web::FormOutcome outcome = web::SendContactForm(runner, web::ReadServerNames(), fields, &refusal);
  // A refusal names one field: its message goes over the form, the focus moves to that field, and
  // what was typed stays.
  if (refusal) {
    Show(&form, outcome);
    wxWindow* field = nullptr;
    switch (refusal->field) {
      case web::ContactField::Name: field = form.name(); break;
      case web::ContactField::Email: field = form.email(); break;
      case web::ContactField::Subject: field = form.subject(); break;
      case web::ContactField::Message: field = form.message(); break;
    }
    field->SetFocus();
    return;
  }
  Show(&window, outcome);
  if (outcome.success) form.Clear();
}

void SubscribeCommand(CMainWindow& window, CDialogSubscribe& strip) {
  DialogProgressRunner runner(&window);
  web::FormOutcome outcome = web::SendSubscription(runner, web::ReadServerNames(), Text(strip.email()->GetValue()));
  // When the request went out, the message is shown over the window; otherwise it goes over the
  // strip and the email field gets the focus for another try.
  if (outcome.sent) {
    Show(&window, outcome);
    return;
  }
  Show(&strip, outcome);
  strip.email()->SetFocus();
}

void AddFormHooks(WebHooks& hooks) {
  hooks.vote = VoteCommand;
  hooks.poll_results = PollResultsCommand;
  hooks.send_contact = ContactCommand;
  hooks.subscribe = SubscribeCommand;
}

}  // namespace manager::ui
