#pragma once
// A heading over a list of the manager window: bold text on a band that
// fades from the desktop's title colour into white, with an optional
// explanatory text below.

#include <wx/panel.h>
#include <wx/stattext.h>

namespace manager::ui {

class CListHeading : public wxPanel {
 public:
  CListHeading(wxWindow* parent, const wxString& title, const wxString& explanation = wxString());
  wxString title() const { return title_->GetLabel(); }

 private:
  wxStaticText* title_;
};

}  // namespace manager::ui
