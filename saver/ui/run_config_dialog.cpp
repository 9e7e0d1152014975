/*
 * Runs the settings dialog as a standalone wx program. StartToolkit creates the wxApp instance,
 * starts wx, and sends the settings' message boxes to wx dialogs unless SCREENSAVER_NO_DIALOGS is
 * set. StopToolkit undoes both in reverse order, and RunConfigDialog must be called between the
 * two.
 */
#include "saver/ui/run_config_dialog.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

#include <cstdlib>

#include "platform/system/system.h"
#include "saver/host/config_dialog_model.h"
#include "saver/ui/config_dialog.h"

namespace saver::ui {
namespace {

namespace sys = platform::system;

// The settings' own messages (a broken default-settings table) as native
// message boxes.
int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) {
  long style = wxOK;
  // Only the icon bits (0xF0) are read; the box always has a single OK button and returns IDOK,
  // whatever buttons were asked for.
  switch (flags & 0xF0u) {
    case sys::MB_ICONSTOP: style |= wxICON_ERROR; break;
    case sys::MB_ICONWARNING: style |= wxICON_WARNING; break;
    case sys::MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  wxMessageDialog box(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
  box.ShowModal();
  return sys::IDOK;
}

}  // namespace

bool StartToolkit(int& argc, char** argv) {
  // The instance must exist before wxEntryStart sets it up.
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) return false;
  if (!std::getenv("SCREENSAVER_NO_DIALOGS")) sys::SetMessageBoxHandler(ShowMessage);
  return true;
}

void StopToolkit() {
  sys::SetMessageBoxHandler(nullptr);
  wxEntryCleanup();
}

int RunConfigDialog() {
  // Load runs before the dialog is built, because its constructor fills the controls from the
  // model.
  ConfigDialogModel model(engine::GlobalCatalog());
  model.Load();
  CConfigDialog dialog(nullptr, model);
  dialog.ShowModal();
  return 0;
}

}  // namespace saver::ui
