/*
 * Lays out a contact form on a white panel: wrapped intro text, a two-column grid of labels and
 * fields, the Send Message button and a privacy note. The panel only collects input. Pressing the
 * button hands the whole form to the send action, which reads the fields through the accessors,
 * and Clear resets them afterwards.
 */
#include "manager/ui/contact_page.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "manager/ui/interface_fonts.h"
#include "manager/web/contact_forms.h"

namespace manager::ui {

const wxArrayString& CDialogContact::Subjects() {
  // The subject list is built once from the web layer's subjects and shared by every form.
  static const wxArrayString subjects = [] {
    wxArrayString list;
    for (const char* s : web::kContactSubjects) list.Add(s);
    return list;
  }();
  return subjects;
}

CDialogContact::CDialogContact(wxWindow* parent, ContactAction send) : wxPanel(parent) {
  SetBackgroundColour(*wxWHITE);
  auto text = [this](const wxString& label, int wrap) {
    auto* t = new wxStaticText(this, wxID_ANY, label);
    t->SetFont(Fonts().normal);
    t->Wrap(FromDIP(wrap));
    return t;
  };
  auto* intro = text(
      "Please use this contact form to easily contact us about your technical support questions, suggestions or "
      "comments.",
      520);
  name_ = new wxTextCtrl(this, wxID_ANY);
  email_ = new wxTextCtrl(this, wxID_ANY);
  subject_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, Subjects());
  // The choice starts on the first subject, as Clear leaves it.
  subject_->SetSelection(0);
  message_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(-1, 130)),
                            wxTE_MULTILINE);
  for (wxWindow* w : std::initializer_list<wxWindow*>{name_, email_, subject_, message_}) w->SetFont(Fonts().normal);
  send_ = new wxButton(this, wxID_ANY, "Send Message");
  send_->SetFont(Fonts().normal);
  send_->Bind(wxEVT_BUTTON, [this, send](wxCommandEvent&) {
    // An empty action makes the button do nothing.
    if (send) send(*this);
  });
  auto* privacy = text(
      "(*) Your e-mail address will not be used for any purpose other than to reply to your enquiry. We value your "
      "privacy and will not disclose your information to any 3rd parties.",
      520);

  auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(10, 8)));
  // Column 1 holds the fields and takes the extra width; row 3, the message, takes the extra
  // height.
  grid->AddGrowableCol(1, 1);
  grid->AddGrowableRow(3, 1);
  auto row = [&](const char* label, wxWindow* field, int flags) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, flags);
    grid->Add(field, 1, wxEXPAND);
  };
  row("Your Name", name_, wxALIGN_CENTER_VERTICAL);
  row("Your E-mail (*)", email_, wxALIGN_CENTER_VERTICAL);
  row("Subject", subject_, wxALIGN_CENTER_VERTICAL);
  // The message label sits at the top of its tall field.
  row("Your Message", message_, wxTOP);
  // An empty cell in the label column puts the button under the fields, aligned right.
  grid->AddSpacer(0);
  grid->Add(send_, 0, wxALIGN_RIGHT);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(intro, 0, wxALL, FromDIP(10));
  sizer->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
  sizer->Add(privacy, 0, wxALL, FromDIP(10));
  SetSizer(sizer);
}

void CDialogContact::Clear() {
  name_->Clear();
  email_->Clear();
  message_->Clear();
  subject_->SetSelection(0);
}

}  // namespace manager::ui
