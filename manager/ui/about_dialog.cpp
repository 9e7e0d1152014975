#include "manager/ui/about_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "manager/ui/icons.h"
#include "manager/ui/interface_fonts.h"

namespace manager::ui {

CAboutDialog::CAboutDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString("About ") + kProductName) {
  auto* icon = new wxStaticBitmap(this, wxID_ANY, IconBitmap(kIconApp, FromDIP(48)));
  auto* name = new wxStaticText(this, wxID_ANY, wxString(kProductName) + " Version " + kProductVersion);
  name->SetFont(Fonts().bold);
  auto* rights = new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Copyright \u00a9 Halvorn Software"));
  rights->SetFont(Fonts().normal);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  // As the default button, OK also answers Enter.
  ok->SetDefault();

  auto* texts = new wxBoxSizer(wxVERTICAL);
  texts->Add(name, 0, wxBOTTOM, FromDIP(6));
  texts->Add(rights);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(icon, 0, wxRIGHT, FromDIP(14));
  row->Add(texts, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(ok, 0, wxALIGN_TOP | wxLEFT, FromDIP(20));
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(row, 0, wxALL, FromDIP(14));
  // The dialog takes the size of its content, with 14 DIP margins all round.
  SetSizerAndFit(all);
  CentreOnParent();
}

}  // namespace manager::ui
