/*
 * Records, in one process-wide map from group number to button, which page button of each group is
 * chosen. Choose swaps the map entry and repaints both the old and the new button, LooksPressed
 * reads the entry, and the destructor removes it so a destroyed button is never left chosen.
 */
#include "manager/ui/page_button.h"

#include <map>

namespace manager::ui {
namespace {

// The chosen button of each group.
std::map<int, CPageButton*>& Chosen() {
  static std::map<int, CPageButton*> chosen;
  return chosen;
}

}  // namespace

CPageButton::CPageButton(wxWindow* parent, wxWindowID id, const wxString& label, int group)
    : CHoverButton(parent, id, label), group_(group) {
  SetFocusRectangle(true);
}

CPageButton::~CPageButton() {
  auto found = Chosen().find(group_);
  if (found != Chosen().end() && found->second == this) Chosen().erase(found);
}

bool CPageButton::IsChosen() const {
  auto found = Chosen().find(group_);
  return found != Chosen().end() && found->second == this;
}

void CPageButton::Choose() {
  CPageButton*& chosen = Chosen()[group_];
  if (chosen == this) return;
  CPageButton* previous = chosen;
  chosen = this;
  if (previous) previous->Refresh();
  Refresh();
}

void CPageButton::OnClick() { Choose(); }

bool CPageButton::LooksPressed() const { return IsChosen() || CHoverButton::LooksPressed(); }

}  // namespace manager::ui
