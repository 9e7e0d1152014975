#pragma once
// One page of the manager window: a white area that scrolls vertically in
// steps of 12 pixels, two steps per notch of the mouse wheel.

#include <wx/scrolwin.h>

namespace manager::ui {

class CScrollDialog : public wxScrolledWindow {
 public:
  static constexpr int kLineStep = 12;
  static constexpr int kLinesPerNotch = 2;

  explicit CScrollDialog(wxWindow* parent);

  // Scrolls by the wheel's notches (down for a delta of zero or less).
  void ScrollByWheel(const wxMouseEvent& event);
  // Lets the wheel over a child window scroll this page.
  void ForwardWheelOf(wxWindow* child);
  // After the content changed: new scroll range; to_top scrolls back up.
  void ContentChanged(bool to_top);
};

}  // namespace manager::ui
