#pragma once
// The About box: the product's name and version.

#include <wx/dialog.h>

namespace manager::ui {

inline constexpr const char* kProductName = "Halvorn Screensaver Manager";
inline constexpr const char* kProductVersion = "1.2";

class CAboutDialog : public wxDialog {
 public:
  explicit CAboutDialog(wxWindow* parent);
};

}  // namespace manager::ui
