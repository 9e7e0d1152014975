/*
 * Radio-style buttons whose groups are kept in two process-wide maps: one maps each live button to
 * its group, the other maps each group to its chosen button. Choose records the button in both
 * maps, unchecks every other button of its group and checks itself. A mouse release inside the
 * button, Space or Enter calls Choose and then sends wxEVT_RADIOBUTTON. The destructor removes the
 * button from both maps, so no pointer to it stays behind.
 */
#include "manager/ui/answer_button.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <map>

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

constexpr int kGap = 6;

}  // namespace

CAnswerButton::CAnswerButton(wxWindow* parent, wxWindowID id, const wxString& label, int group)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), group_(group) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetLabel(label);
  // SetGroup later changes only group_; Choose writes this entry again.
  Groups()[this] = group;
  Bind(wxEVT_PAINT, &CAnswerButton::OnPaint, this);
  auto choose = [this] {
    if (!IsEnabled()) return;
    Choose();
    wxCommandEvent event(wxEVT_RADIOBUTTON, GetId());
    event.SetEventObject(this);
    event.SetInt(1);
    ProcessWindowEvent(event);
  };
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (AcceptsFocus()) SetFocus();
  });
  Bind(wxEVT_LEFT_UP, [this, choose](wxMouseEvent& event) {
    // A press only focuses the button; the choice happens on release inside it, so dragging off
    // cancels.
    if (GetClientRect().Contains(event.GetPosition())) choose();
  });
  Bind(wxEVT_KEY_DOWN, [choose](wxKeyEvent& event) {
    int key = event.GetKeyCode();
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      choose();
    } else {
      // Other keys are passed on to other handlers.
      event.Skip();
    }
  });
  auto repaint = [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  };
  // Repainting on focus changes draws or removes the focus rectangle.
  Bind(wxEVT_SET_FOCUS, repaint);
  Bind(wxEVT_KILL_FOCUS, repaint);
}

CAnswerButton::~CAnswerButton() {
  Groups().erase(this);
  auto found = Chosen().find(group_);
  if (found != Chosen().end() && found->second == this) Chosen().erase(found);
}

void CAnswerButton::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Refresh();
}

void CAnswerButton::Choose() {
  Groups()[this] = group_;
  Chosen()[group_] = this;
  for (auto& [button, group] : Groups()) {
    if (group == group_ && button != this) button->SetChecked(false);
  }
  SetChecked(true);
}

// Reads the group's record in the map, not checked_.
bool CAnswerButton::IsChosen() const {
  auto found = Chosen().find(group_);
  return found != Chosen().end() && found->second == this;
}

wxSize CAnswerButton::DoGetBestClientSize() const {
  wxClientDC dc(const_cast<CAnswerButton*>(this));
  dc.SetFont(GetFont());
  wxSize mark = wxRendererNative::Get().GetCheckBoxSize(const_cast<CAnswerButton*>(this));
  wxSize text = dc.GetTextExtent(GetLabel());
  // Width is mark, gap, text and 4 pixels for the focus rectangle; height is the taller of mark
  // and text, plus 6.
  return wxSize(mark.x + FromDIP(kGap) + text.x + 4, std::max(mark.y, text.y) + 6);
}

void CAnswerButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // The parent's background colour is painted first, so the control blends into it.
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  const wxRect all = GetClientRect();
  wxSize mark = wxRendererNative::Get().GetCheckBoxSize(this);
  int flags = 0;
  if (checked_) flags |= wxCONTROL_CHECKED;
  if (!IsEnabled()) flags |= wxCONTROL_DISABLED;
  wxRendererNative::Get().DrawRadioBitmap(this, dc, wxRect(wxPoint(0, (all.height - mark.y) / 2), mark), flags);
  dc.SetFont(GetFont());
  dc.SetTextForeground(IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)
                                   : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  wxRect text(mark.x + FromDIP(kGap), 0, all.width - mark.x - FromDIP(kGap), all.height);
  dc.DrawLabel(GetLabel(), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  // The focus rectangle surrounds only the label text, reaching 2 pixels past it on each side.
  if (HasFocus()) {
    wxRect focus = text;
    focus.SetWidth(dc.GetTextExtent(GetLabel()).x + 4);
    focus.Offset(-2, 0);
    wxRendererNative::Get().DrawFocusRect(this, dc, focus.Deflate(0, 1));
  }
}

}  // namespace manager::ui
