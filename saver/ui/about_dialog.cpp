/*
 * Builds the About box from the text table. LoadTextTable runs first so the title and the seven
 * About lines are available. Each line then becomes a centred label with its own consecutive id
 * inside a static box, and an OK button follows. The box fits itself to its contents and opens
 * centred on its parent.
 */
#include "saver/ui/about_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "saver/host/config_dialog_model.h"
#include "saver/host/text_table.h"
#include "saver/ui/table_text.h"

namespace saver::ui {

CAboutDialog::CAboutDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, wxString()) {
  LoadTextTable();
  SetTitle(TableText("about"));

  auto* frame = new wxStaticBoxSizer(wxVERTICAL, this);
  int id = config_id::kFirstAboutLine;
  for (const std::string& line : AboutLines()) {
    // An empty line keeps its height, as a blank line of the text should.
    const wxString text = line.empty() ? wxString(" ") : AsLabel(line);
    auto* label = new wxStaticText(frame->GetStaticBox(), id++, text, wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // Padding is only left and right, so the lines stack with no gaps between them.
    frame->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(24));
  }
  frame->AddSpacer(FromDIP(8));

  auto* ok = new wxButton(this, wxID_OK, LabelText("ok"));
  ok->SetDefault();
  SetAffirmativeId(wxID_OK);  // Enter and Escape both close the box

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(frame, 1, wxEXPAND | wxALL, FromDIP(8));
  top->Add(ok, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
  SetSizerAndFit(top);
  CentreOnParent();
  ok->SetFocus();
}

}  // namespace saver::ui
