#pragma once
// The poll's answer buttons: radio buttons of a numbered group, of which at
// most the chosen one is checked. They start with none checked, which the
// toolkit's own radio groups cannot show, so they draw the desktop's radio
// mark themselves. Choosing one (click, Space or Enter) sends
// wxEVT_RADIOBUTTON.

#include <wx/control.h>

namespace manager::ui {

class CAnswerButton : public wxControl {
 public:
  CAnswerButton(wxWindow* parent, wxWindowID id, const wxString& label, int group = 1);
  ~CAnswerButton() override;

  void SetGroup(int group) { group_ = group; }
  // Checks this one and unchecks the rest of the group.
  void Choose();
  bool IsChosen() const;
  bool GetValue() const { return checked_; }

  bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void SetChecked(bool checked);

  int group_;
  bool checked_ = false;
};

}  // namespace manager::ui
