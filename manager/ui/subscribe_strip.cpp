/*
 * Builds the newsletter row. Its field swaps the placeholder in and out as the focus changes, and
 * both the button and the Enter key hand the whole strip to the subscribe action.
 */
#include "manager/ui/subscribe_strip.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "manager/ui/interface_fonts.h"
#include "manager/web/contact_forms.h"

namespace manager::ui {

CDialogSubscribe::CDialogSubscribe(wxWindow* parent, SubscribeAction subscribe, std::function<bool()> window_shown)
    : wxPanel(parent) {
  SetBackgroundColour(*wxWHITE);
  auto* label = new wxStaticText(this, wxID_ANY, "Subscribe to our newsletter");
  // wxTE_PROCESS_ENTER makes Enter in the field raise wxEVT_TEXT_ENTER, which is bound to the same
  // send as the button.
  email_ = new wxTextCtrl(this, wxID_ANY, web::kEmailPlaceholder, wxDefaultPosition, wxDefaultSize,
                          wxTE_PROCESS_ENTER);
  email_->SetMinSize(wxSize(FromDIP(220), -1));
  subscribe_ = new wxButton(this, wxID_ANY, "Subscribe");
  for (wxWindow* w : std::initializer_list<wxWindow*>{label, email_, subscribe_}) w->SetFont(Fonts().normal);

  // The placeholder leaves when the field is entered and comes back when it
  // is left empty.
  email_->Bind(wxEVT_SET_FOCUS, [this, window_shown](wxFocusEvent& event) {
    // Skip lets the usual focus handling go on after the placeholder has been dealt with; the
    // kill-focus handler below does the same.
    event.Skip();
    // ChangeValue, unlike SetValue, sends no text event. Typed text that equals the placeholder is
    // cleared too.
    if (window_shown() && email_->GetValue() == web::kEmailPlaceholder) email_->ChangeValue("");
  });
  email_->Bind(wxEVT_KILL_FOCUS, [this, window_shown](wxFocusEvent& event) {
    event.Skip();
    if (window_shown() && email_->IsEmpty()) email_->ChangeValue(web::kEmailPlaceholder);
  });
  auto send = [this, subscribe](wxCommandEvent&) {
    // An empty subscribe function makes the click or Enter do nothing.
    if (subscribe) subscribe(*this);
  };
  subscribe_->Bind(wxEVT_BUTTON, send);
  email_->Bind(wxEVT_TEXT_ENTER, send);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(10));
  row->Add(email_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
  row->Add(subscribe_, 0, wxALIGN_CENTER_VERTICAL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 0, wxEXPAND | wxALL, FromDIP(6));
  SetSizer(sizer);
}

}  // namespace manager::ui
