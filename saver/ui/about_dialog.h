#pragma once
// The About box: the seven About lines of the text table, centred in a
// frame, and an OK button.

#include <wx/dialog.h>

namespace saver::ui {

class CAboutDialog : public wxDialog {
 public:
  explicit CAboutDialog(wxWindow* parent);
};

}  // namespace saver::ui
