/*
 * A white page that scrolls only vertically. The wheel, over the page or forwarded from a child,
 * moves it by whole steps and never past the top.
 */
#include "manager/ui/scroll_page.h"

#include <wx/sizer.h>

namespace manager::ui {

CScrollDialog::CScrollDialog(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_THEME | wxTAB_TRAVERSAL) {
  SetBackgroundColour(*wxWHITE);
  SetScrollRate(0, kLineStep);
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { ScrollByWheel(event); });
}

void CScrollDialog::ScrollByWheel(const wxMouseEvent& event) {
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
  int delta = event.GetWheelRotation();
  // Whole notches, at least one: a rotation of -240 with a wheel delta of 120 gives 2 notches, so
  // 4 steps (48 pixels) down.
  int notches = std::max(1, std::abs(delta) / std::max(1, event.GetWheelDelta()));
  int lines = kLinesPerNotch * notches * (delta <= 0 ? 1 : -1);
  int x = 0, y = 0;
  GetViewStart(&x, &y);
  // GetViewStart and Scroll both count in steps, and -1 leaves the horizontal position as it is.
  Scroll(-1, std::max(0, y + lines));
}

void CScrollDialog::ForwardWheelOf(wxWindow* child) {
  child->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { ScrollByWheel(event); });
}

void CScrollDialog::ContentChanged(bool to_top) {
  if (GetSizer()) FitInside();
  if (to_top) Scroll(0, 0);
  Refresh();
}

}  // namespace manager::ui
