#include "manager/ui/answer_button.h"

#include <map>
#include <set>

namespace manager::ui {
namespace {

std::map<CAnswerButton*, int>& Groups() {
  static std::map<CAnswerButton*, int> groups;
  return groups;
}
std::map<int, CAnswerButton*>& Chosen() {
  static std::map<int, CAnswerButton*> chosen;
  return chosen;
}

}  // namespace

CAnswerButton::CAnswerButton(wxWindow* parent, wxWindowID id, const wxString& label, int group)
    // Single: the toolkit's own grouping would tie together every radio
    // button of the parent.
    : wxRadioButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxRB_SINGLE), group_(group) {
  Groups()[this] = group;
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
    Choose();
    event.Skip();
  });
}

CAnswerButton::~CAnswerButton() {
  Groups().erase(this);
  auto found = Chosen().find(group_);
  if (found != Chosen().end() && found->second == this) Chosen().erase(found);
}

void CAnswerButton::Choose() {
  Groups()[this] = group_;
  Chosen()[group_] = this;
  for (auto& [button, group] : Groups()) {
    if (group == group_ && button != this && button->GetValue()) button->SetValue(false);
  }
  SetValue(true);
}

bool CAnswerButton::IsChosen() const {
  auto found = Chosen().find(group_);
  return found != Chosen().end() && found->second == this;
}

}  // namespace manager::ui
