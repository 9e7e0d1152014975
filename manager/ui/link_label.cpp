/*
 * Implements a hand-drawn text link. The constructor binds the hover, click, key and focus
 * handlers. Each change to the text or the font goes through Resize, so the control keeps the size
 * of its text.
 */
#include "manager/ui/link_label.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>

#include "manager/ui/interface_fonts.h"

namespace manager::ui {

CLinkLabel::CLinkLabel(wxWindow* parent, wxWindowID id, const wxString& text, bool bold)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTRANSPARENT_WINDOW), bold_(bold) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(bold ? Fonts().linkBold : Fonts().link);
  SetLabel(text);
  Resize();
  Bind(wxEVT_PAINT, &CLinkLabel::OnPaint, this);
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) {
    hovered_ = true;
    SetCursor(wxCursor(wxCURSOR_HAND));
    Refresh();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    hovered_ = false;
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Refresh();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    // No press is tracked: any left release over the label counts as a click.
    if (GetClientRect().Contains(event.GetPosition())) Click();
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    int key = event.GetKeyCode();
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      Click();
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    Refresh();
    e.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    Refresh();
    e.Skip();
  });
}

void CLinkLabel::SetText(const wxString& text) {
  SetLabel(text);
  Resize();
}

void CLinkLabel::SetLabelFont(const wxFont& font) {
  // After this call the label no longer picks its own link fonts, so SetBold only records the
  // flag.
  own_font_ = false;
  SetFont(font);
  Resize();
}

void CLinkLabel::SetBold(bool bold) {
  bold_ = bold;
  if (own_font_) SetFont(bold ? Fonts().linkBold : Fonts().link);
  Resize();
}

// The best size becomes both the minimum and the current size, and the parent is laid out again so
// that neighbouring controls move.
void CLinkLabel::Resize() {
  InvalidateBestSize();
  SetMinSize(GetBestSize());
  SetSize(GetBestSize());
  if (GetParent()) GetParent()->Layout();
  Refresh();
}

wxSize CLinkLabel::DoGetBestClientSize() const {
  wxClientDC dc(const_cast<CLinkLabel*>(this));
  dc.SetFont(GetFont());
  wxSize size = dc.GetTextExtent(GetLabel());
  return size + wxSize(2, 2);  // room for the focus frame
}

void CLinkLabel::Click() {
  if (!IsEnabled()) return;
  wxCommandEvent event(wxEVT_BUTTON, GetId());
  event.SetEventObject(this);
  ProcessWindowEvent(event);
}

void CLinkLabel::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // Clears to the parent's background colour so the label looks transparent on it.
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  dc.SetFont(GetFont());
  // Grey when disabled, the hover colour under the mouse, black otherwise.
  dc.SetTextForeground(!IsEnabled() ? wxColour(128, 128, 128) : hovered_ ? HoverColour() : *wxBLACK);
  // Drawn at (1, 1), inside the 2-pixel margin from DoGetBestClientSize, where the focus frame
  // goes.
  dc.DrawText(GetLabel(), 1, 1);
  if (HasFocus()) wxRendererNative::Get().DrawFocusRect(this, dc, GetClientRect());
}

}  // namespace manager::ui
