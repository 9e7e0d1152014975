#pragma once
// The main window's page buttons: hover buttons that stay pushed once
// chosen, until another button of their group is chosen. Choosing one (a
// click, Space or Enter) releases the others and sends wxEVT_BUTTON so the
// window shows its page.

#include "manager/ui/hover_button.h"

namespace manager::ui {

class CPageButton : public CHoverButton {
 public:
  CPageButton(wxWindow* parent, wxWindowID id, const wxString& label, int group = 0);
  ~CPageButton() override;

  void SetGroup(int group) { group_ = group; }
  int group() const { return group_; }
  bool IsChosen() const;
  // Chooses this button without telling the owner.
  void Choose();

 protected:
  void OnClick() override;
  bool LooksPressed() const override;

 private:
  int group_;
};

}  // namespace manager::ui
