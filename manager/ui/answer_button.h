#pragma once
// The poll's answer buttons: radio buttons of a numbered group, of which
// exactly the chosen one is checked.

#include <wx/radiobut.h>

namespace manager::ui {

class CAnswerButton : public wxRadioButton {
 public:
  CAnswerButton(wxWindow* parent, wxWindowID id, const wxString& label, int group = 1);
  ~CAnswerButton() override;

  void SetGroup(int group) { group_ = group; }
  // Checks this one and unchecks the rest of the group.
  void Choose();
  bool IsChosen() const;

 private:
  int group_;
};

}  // namespace manager::ui
