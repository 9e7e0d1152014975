/*
 * Builds the yes/no question box with its "Do not ask again" tick box and turns every way of
 * leaving it into one result code. The Yes and No buttons and the title bar's close all end in
 * Answer, which works whether the box was run with ShowModal or only shown.
 */
#include "manager/ui/message_box_extent.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "manager/core/manager_app.h"

namespace manager::ui {

CMessageBoxExtent::CMessageBoxExtent(wxWindow* parent, const wxString& message)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(kManagerCaption)), message_(message) {
  auto* icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX));
  auto* text = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  text->Wrap(FromDIP(380));
  do_not_ask_ = new wxCheckBox(this, wxID_ANY, "Do not ask again");
  auto* yes = new wxButton(this, wxID_YES, "&Yes");
  auto* no = new wxButton(this, wxID_NO, "&No");
  yes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(true); });
  no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(false); });
  // Escape and the title bar's close answer No.
  SetEscapeId(wxID_NO);
  // The title bar's close goes to Answer instead of the default close handling, so its result
  // still carries the tick box's state.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Answer(false); });

  auto* message_row = new wxBoxSizer(wxHORIZONTAL);
  message_row->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(20));
  auto* text_column = new wxBoxSizer(wxVERTICAL);
  text_column->Add(text, 0, wxALIGN_CENTER_HORIZONTAL);
  text_column->Add(do_not_ask_, 0, wxTOP, FromDIP(10));
  message_row->Add(text_column, 1, wxALIGN_CENTER_VERTICAL);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(yes, 0, wxRIGHT, FromDIP(10));
  buttons->Add(no);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(message_row, 0, wxALL, FromDIP(10));
  all->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
  SetSizerAndFit(all);
  yes->SetDefault();
  yes->SetFocus();
  CentreOnParent();
}

void CMessageBoxExtent::Answer(bool yes) {
  // For example, No with the box ticked gives 2 | 4 = 6, and Yes unticked gives 1.
  int result = (yes ? kYes : kNo) | (do_not_ask_->GetValue() ? kDoNotAskAgain : 0);
  if (IsModal()) {
    EndModal(result);
  } else {
    // When the box was shown without ShowModal, the result is kept for GetReturnCode and the box
    // is only hidden.
    SetReturnCode(result);
    Hide();
  }
}

}  // namespace manager::ui
