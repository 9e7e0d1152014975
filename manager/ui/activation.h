#pragma once
// What the manager's own controls share: the keys that use a control, and
// pictures from disk fitted into a box.

#include <wx/bitmap.h>
#include <wx/event.h>

#include <string>

namespace manager::ui {

// Space and Enter use the control that has the focus.
inline bool IsActivationKey(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  return key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

// The picture (JPEG, PNG, GIF, BMP) scaled down to fit the box, keeping its
// proportions; an empty bitmap when it cannot be read (without a message).
wxBitmap FittedPicture(const std::string& path, wxSize box);

}  // namespace manager::ui
