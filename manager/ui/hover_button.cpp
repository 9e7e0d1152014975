/*
 * Implements a self-drawn button that tracks hover, press and keyboard focus itself and paints
 * every state in OnPaint. Mouse and key handlers bound in the constructor update hovered_ and
 * mouse_down_ and call Click, which runs the virtual OnClick and then sends wxEVT_BUTTON. A
 * file-level pointer records the single lit button, so lighting one unlights the previous one, and
 * the destructor clears it. Tooltip timing is set globally, from the lit button's own speed, each
 * time a button lights.
 */
#include "manager/ui/hover_button.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>

#include "manager/ui/interface_fonts.h"
#include "platform/system/system.h"

namespace manager::ui {
namespace {

// GTK's default double-click time; the desktop rarely changes it.
constexpr int kDoubleClickMs = 400;
// kIconMargin is the gap around the icon in both sizing and painting; kTextPadding only widens the
// best size around the text.
constexpr int kIconMargin = 3;
constexpr int kTextPadding = 6;

CHoverButton* hovered_button = nullptr;

}  // namespace

// The delay is the speed's number times the double-click time: Normal (2) waits 800 ms and stays
// 8000 ms, Fast 400 and 4000, Slow 1200 and 12000.
int TooltipDelayMs(TooltipSpeed speed) { return static_cast<int>(speed) * kDoubleClickMs; }
int TooltipAutoPopMs(TooltipSpeed speed) { return TooltipDelayMs(speed) * 10; }

CHoverButton::CHoverButton(wxWindow* parent, wxWindowID id, const wxString& label, long button_style)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      button_style_(button_style) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetLabel(label);
  SetFont(Fonts().normal);
  ResetColours();

  Bind(wxEVT_PAINT, &CHoverButton::OnPaint, this);
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) {
    // Hover only lights while the application is active, so a button under the mouse in a
    // background window stays plain.
    if (wxTheApp && wxTheApp->IsActive()) SetHovered(true);
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    // While the mouse is captured after a press, leaving keeps the button lit; the release decides
    // what happens.
    if (!HasCapture()) SetHovered(false);
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    // Motion relights a button that was entered while the application was inactive, once it is
    // active again, but not during a drag.
    if (!event.LeftIsDown() && !hovered_ && wxTheApp && wxTheApp->IsActive()) SetHovered(true);
    event.Skip();
  });
  auto press = [this](wxMouseEvent&) {
    mouse_down_ = true;
    if (AcceptsFocus()) SetFocus();
    // Capturing the mouse makes sure the release reaches this button even when it happens outside
    // it.
    CaptureMouse();
    Refresh();
  };
  Bind(wxEVT_LEFT_DOWN, press);
  Bind(wxEVT_LEFT_DCLICK, press);  // a double click is two presses
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    bool was_down = mouse_down_;
    mouse_down_ = false;
    bool inside = GetClientRect().Contains(event.GetPosition());
    if (!inside) SetHovered(false);
    Refresh();
    // A click needs both the press and the release on this button; releasing outside only unlights
    // it.
    if (was_down && inside) Click();
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    mouse_down_ = false;
    SetHovered(false);
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    SetHovered(false);
    event.Skip();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    int key = event.GetKeyCode();
    // Space, Enter and keypad Enter click; every other key is passed on.
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      Click();
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
    Refresh();
    event.Skip();
  });
}

CHoverButton::~CHoverButton() {
  // Keeps Hovered() from returning a destroyed button.
  if (hovered_button == this) hovered_button = nullptr;
}

CHoverButton* CHoverButton::Hovered() { return hovered_button; }

void CHoverButton::SetButtonColour(int index, const wxColour& colour, bool repaint) {
  if (index < 0 || index > 3) return;
  colours_[index] = colour;
  if (repaint) Refresh();
}

void CHoverButton::ResetColours() {
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
  // The hover and the plain state both get the system face and text colours, so the button does
  // not change on hover until SetButtonColour sets a hover colour.
  colours_[kHoverBackground] = colours_[kBackground] = face;
  colours_[kHoverText] = colours_[kText] = text;
  Refresh();
}

bool CHoverButton::SetIconAlignment(int alignment) {
  if (alignment < kIconLeft || alignment > kIconRight) return false;
  alignment_ = alignment;
  InvalidateBestSize();
  Refresh();
  return true;
}

void CHoverButton::SetIcons(const wxBitmap& in, const wxBitmap& out) {
  icon_in_ = in;
  icon_out_ = out;
  InvalidateBestSize();
  Refresh();
}

void CHoverButton::SetHoverCursor(const wxCursor& cursor) {
  cursor_ = cursor;
  SetCursor(cursor_);
}

// The target is cut to its first 260 characters.
void CHoverButton::SetLinkTarget(const std::string& target) { link_target_ = target.substr(0, 260); }

void CHoverButton::SetTooltipText(const wxString& text) {
  if (text.empty()) {
    UnsetToolTip();
  } else {
    SetToolTip(text);
  }
}

void CHoverButton::SetFlat(bool flat) {
  flat_ = flat;
  Refresh();
}

void CHoverButton::SetChecked(bool checked) {
  checked_ = checked;
  Refresh();
}

bool CHoverButton::Enable(bool enable) {
  if (!enable) SetHovered(false);
  return wxControl::Enable(enable);
}

void CHoverButton::SetHovered(bool hovered) {
  // Only flat buttons ever light up; for other buttons a request to light is dropped, while
  // unlighting still runs.
  if (hovered && !flat_) return;
  if (hovered == hovered_) return;
  if (hovered) {
    // Unlights the previously lit button first, so at most one is lit at a time.
    if (hovered_button && hovered_button != this) hovered_button->SetHovered(false);
    hovered_button = this;
    // wxToolTip delays are global, so each button that lights applies its own speed to all
    // tooltips.
    wxToolTip::SetDelay(TooltipDelayMs(speed_));
    wxToolTip::SetAutoPop(TooltipAutoPopMs(speed_));
  } else if (hovered_button == this) {
    hovered_button = nullptr;
  }
  hovered_ = hovered;
  Refresh();
}

void CHoverButton::Click() {
  if (!IsEnabled()) return;
  // OnClick runs before the owner's wxEVT_BUTTON handler, so in check mode the handler already
  // sees the new checked state.
  OnClick();
  wxCommandEvent event(wxEVT_BUTTON, GetId());
  event.SetEventObject(this);
  ProcessWindowEvent(event);
}

void CHoverButton::OnClick() {
  // In check mode a click only toggles; a link target is not opened.
  if (button_style_ & kCheckMode) {
    SetChecked(!checked_);
    return;
  }
  if (!link_target_.empty()) platform::system::OpenUrl(link_target_);
}

bool CHoverButton::LooksPressed() const {
  if (button_style_ & kCheckMode) return checked_;
  return mouse_down_ && hovered_;
}

// Icon above: the width is the larger of icon plus margins and text plus padding, and the heights
// add, so a 32×32 icon with 80×16 text gives 92×60. Icon beside: the widths add and the taller
// part wins, giving 130×38; with no icon the same text alone gives 92×28.
wxSize CHoverButton::DoGetBestClientSize() const {
  wxClientDC dc(const_cast<CHoverButton*>(this));
  dc.SetFont(GetFont());
  wxSize text = dc.GetMultiLineTextExtent(wxControl::RemoveMnemonics(GetLabel()));
  wxSize icon = icon_in_.IsOk() ? icon_in_.GetSize() : wxSize(0, 0);
  int width = 0, height = 0;
  if (alignment_ == kIconAbove) {
    width = std::max(icon.x + 2 * kIconMargin, text.x + 2 * kTextPadding);
    height = icon.y + kIconMargin * 2 + text.y + kTextPadding;
  } else {
    width = icon.x + (icon.x ? 2 * kIconMargin : 0) + text.x + 2 * kTextPadding;
    height = std::max(icon.y + 2 * kIconMargin, text.y + 2 * kTextPadding);
  }
  return wxSize(width, height);
}

void CHoverButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxRect all = GetClientRect();
  const bool pressed = LooksPressed();
  const bool lit = hovered_ || pressed;
  const bool enabled = IsEnabled();
  wxRect area = all;

  // A non-flat button draws a black outline when it is focused or the default button, and
  // everything else is painted inside it.
  if (!flat_ && (HasFocus() || (button_style_ & kDefaultButton))) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(all);
    area.Deflate(1);
  }

  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(lit ? colours_[kHoverBackground] : colours_[kBackground]));
  dc.DrawRectangle(area);

  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  auto frame = [&](const wxColour& top_left, const wxColour& bottom_right, const wxRect& r) {
    dc.SetPen(wxPen(top_left));
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.SetPen(wxPen(bottom_right));
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
  };
  // Flat buttons get a thin raised frame when lit and a sunken one when pressed, and only if
  // border_on_hover_ is set; non-flat buttons always get a frame, a double 3D one at rest.
  if (flat_) {
    if (border_on_hover_ && lit) {
      if (pressed) {
        frame(shadow, highlight, area);
      } else {
        frame(highlight, shadow, area);
      }
    }
  } else if (pressed) {
    frame(shadow, shadow, area);
  } else {
    frame(highlight, wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), area);
    wxRect inner = area;
    inner.Deflate(1);
    frame(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT), shadow, inner);
  }

  // Pressed content shifts one pixel right and down to look pushed in; in check mode it stays put.
  const int offset = pressed && !(button_style_ & kCheckMode) ? 1 : 0;
  // The in icon shows when lit or when no out icon exists; a check-mode button shows the out icon
  // whenever it is not pressed, that is, unchecked.
  wxBitmap icon = (lit || !icon_out_.IsOk()) ? icon_in_ : icon_out_;
  if ((button_style_ & kCheckMode) && !pressed && icon_out_.IsOk()) icon = icon_out_;
  wxRect text_area = area;
  if (icon.IsOk()) {
    if (!enabled) icon = icon.ConvertToDisabled();
    const wxSize size = icon.GetSize();
    wxPoint at;
    switch (alignment_) {
      case kIconAbove:
        at = {area.x + (area.width - size.x) / 2, area.y + kIconMargin};
        text_area.SetTop(at.y + size.y + kIconMargin);
        text_area.SetHeight(area.GetBottom() - text_area.GetTop());
        break;
      case kIconRight:
        at = {area.GetRight() - kIconMargin - size.x, area.y + (area.height - size.y) / 2};
        text_area.SetWidth(at.x - area.x);
        break;
      default:
        at = {area.x + kIconMargin, area.y + (area.height - size.y) / 2};
        text_area.SetLeft(at.x + size.x);
        text_area.SetWidth(area.GetRight() - text_area.GetLeft());
        break;
    }
    dc.DrawBitmap(icon, at.x + offset, at.y + offset, true);
  }

  dc.SetFont(GetFont());
  const wxString label = wxControl::RemoveMnemonics(GetLabel());
  text_area.Offset(offset, offset);
  // Disabled text is drawn twice, first in the highlight colour one pixel down and right, then in
  // the shadow colour, for an embossed look.
  if (!enabled) {
    dc.SetTextForeground(highlight);
    wxRect shadow_area = text_area;
    shadow_area.Offset(1, 1);
    dc.DrawLabel(label, shadow_area, wxALIGN_CENTER);
    dc.SetTextForeground(shadow);
  } else {
    dc.SetTextForeground(lit ? colours_[kHoverText] : colours_[kText]);
  }
  dc.DrawLabel(label, text_area, wxALIGN_CENTER);

  // Flat buttons show a focus rectangle only when SetFocusRectangle has turned it on.
  if (HasFocus() && (!flat_ || focus_rectangle_)) {
    wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(all).Deflate(3));
  }
}

}  // namespace manager::ui
