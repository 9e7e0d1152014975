#pragma once
// An underlined text that acts as a link: it turns orange under the mouse
// with the hand cursor, takes the keyboard focus, and a click (or Space or
// Enter) sends wxEVT_BUTTON with its id. The control is exactly as large as
// its text, so only the text is clickable.

#include <wx/control.h>

namespace manager::ui {

class CLinkLabel : public wxControl {
 public:
  CLinkLabel(wxWindow* parent, wxWindowID id, const wxString& text, bool bold = false);

  void SetText(const wxString& text);
  // The owner's font in place of the label's own underlined one.
  void SetLabelFont(const wxFont& font);
  void SetBold(bool bold);
  bool IsHovered() const { return hovered_; }

  bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }
  void Click();

  static wxColour HoverColour() { return wxColour(213, 81, 9); }

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void Resize();
  void OnPaint(wxPaintEvent& event);

  bool bold_;
  bool own_font_ = true;
  bool hovered_ = false;
};

}  // namespace manager::ui
