#pragma once
// A flat button that lights up under the mouse: its own colours for the
// hovered and the plain state, an icon left of, above or right of its text,
// a tooltip with a chosen speed, an optional cursor, and an optional link
// target that a click opens in the desktop's browser. In check mode a click
// toggles it. A click sends wxEVT_BUTTON with the button's id, as any button.

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/cursor.h>

#include <string>

namespace manager::ui {

enum class TooltipSpeed { Fast = 1, Normal = 2, Slow = 3 };

// Tooltip delays for a speed: the wait before showing, and how long it
// stays, both derived from the desktop's double-click time.
int TooltipDelayMs(TooltipSpeed speed);
int TooltipAutoPopMs(TooltipSpeed speed);

class CHoverButton : public wxControl {
 public:
  enum Style : long { kCheckMode = 0x2, kDefaultButton = 0x1 };
  enum ColourIndex { kHoverBackground = 0, kHoverText = 1, kBackground = 2, kText = 3 };
  enum IconAlignment { kIconLeft = 0, kIconAbove = 1, kIconRight = 2 };

  CHoverButton(wxWindow* parent, wxWindowID id, const wxString& label, long button_style = 0);
  ~CHoverButton() override;

  void SetButtonColour(int index, const wxColour& colour, bool repaint = true);
  void ResetColours();
  // Only the three alignments above are accepted.
  bool SetIconAlignment(int alignment);
  // "in" is shown while hovered or pressed, "out" otherwise (when given).
  void SetIcons(const wxBitmap& in, const wxBitmap& out = wxNullBitmap);
  void SetHoverCursor(const wxCursor& cursor);
  void SetLinkTarget(const std::string& target);
  const std::string& linkTarget() const { return link_target_; }
  // An empty text switches the tooltip off.
  void SetTooltipText(const wxString& text);
  void SetTooltipSpeed(TooltipSpeed speed) { speed_ = speed; }
  TooltipSpeed tooltipSpeed() const { return speed_; }
  void SetFlat(bool flat);
  void SetBorderOnHover(bool on) { border_on_hover_ = on; }
  void SetFocusRectangle(bool on) { focus_rectangle_ = on; }

  bool IsChecked() const { return checked_; }
  void SetChecked(bool checked);
  bool IsHovered() const { return hovered_; }
  // The button under the mouse, if any: only one is lit at a time.
  static CHoverButton* Hovered();

  // Acts as a click: what the mouse and the keys Space and Enter do.
  void Click();

  bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }
  bool Enable(bool enable = true) override;

 protected:
  // What a click does before the owner hears of it.
  virtual void OnClick();
  // Whether the button looks pushed in.
  virtual bool LooksPressed() const;
  wxSize DoGetBestClientSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void SetHovered(bool hovered);

  long button_style_;
  bool flat_ = true;
  bool border_on_hover_ = true;
  bool focus_rectangle_ = false;
  bool hovered_ = false;
  bool mouse_down_ = false;
  bool checked_ = false;
  wxColour colours_[4];
  int alignment_ = kIconLeft;
  wxBitmap icon_in_, icon_out_;
  wxCursor cursor_;
  std::string link_target_;
  TooltipSpeed speed_ = TooltipSpeed::Normal;
};

}  // namespace manager::ui
