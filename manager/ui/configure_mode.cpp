/*
 * Starts wx by hand with wxEntryStart rather than its own main loop, and records this in an atomic
 * flag that any thread reads. While the flag is set, message boxes go through ShowMessageBox. It
 * shows a box at once on the interface thread, or posts it there from a worker and waits for the
 * answer. RunMainWindow needs a successful StartToolkit, and StopToolkit undoes the start once.
 */
#include "manager/ui/configure_mode.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>

#include "manager/core/manager_app.h"
#include "manager/ui/main_window.h"
#include "manager/ui/model/manager_model.h"
#include "platform/system/system.h"

namespace manager::ui {
namespace sys = platform::system;

namespace {

class ManagerToolkitApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

std::atomic<bool> toolkit_running{false};

bool DisplayExists() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The low four bits choose the buttons and the next four choose the icon; unknown values fall back
// to OK and no icon.
long StyleOf(unsigned flags) {
  long style = 0;
  switch (flags & 0xFu) {
    case sys::MB_YESNO: style = wxYES_NO; break;
    case sys::MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    default: style = wxOK; break;
  }
  switch (flags & 0xF0u) {
    case sys::MB_ICONSTOP: style |= wxICON_ERROR; break;
    case sys::MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case sys::MB_ICONWARNING: style |= wxICON_WARNING; break;
    case sys::MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: style |= wxICON_NONE; break;
  }
  return style;
}

// Any result other than Yes, No or Cancel is reported as OK.
int ResultOf(int wx_result) {
  switch (wx_result) {
    case wxID_YES: return sys::IDYES;
    case wxID_NO: return sys::IDNO;
    case wxID_CANCEL: return sys::IDCANCEL;
    default: return sys::IDOK;
  }
}

int ShowOnInterfaceThread(const std::string& text, const std::string& caption, unsigned flags) {
  wxMessageDialog box(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxString::FromUTF8(text),
                      wxString::FromUTF8(caption), StyleOf(flags));
  return ResultOf(box.ShowModal());
}

// A box asked for on a worker thread is shown by the interface thread; the
// worker waits for the answer. Once the toolkit has stopped, the answer is
// the one a box without a display gives.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // Without a display, a Yes/No box answers No and any other box answers OK.
  const int no_display = (flags & 0xFu) == sys::MB_YESNO ? sys::IDNO : sys::IDOK;
  if (!toolkit_running.load()) return no_display;
  if (wxThread::IsMain()) return ShowOnInterfaceThread(text, caption, flags);
  // The promise is shared, so it outlives this call if the worker stops waiting first.
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> result = answer->get_future();
  wxTheApp->CallAfter([answer, text, caption, flags] { answer->set_value(ShowOnInterfaceThread(text, caption, flags)); });
  // Every 200 ms the worker checks whether the toolkit stopped, so it never waits for a box that
  // will not be shown.
  while (result.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready) {
    if (!toolkit_running.load()) return no_display;
  }
  return result.get();
}

}  // namespace

bool StartToolkit(int& argc, char** argv) {
  if (toolkit_running.load()) return true;
  if (!DisplayExists()) return false;
  // The app instance must exist before wxEntryStart; a failed start is cleaned up and returns
  // false.
  wxApp::SetInstance(new ManagerToolkitApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return false;
  }
  wxInitAllImageHandlers();
  toolkit_running.store(true);
  // The handler is installed only after the flag is set, so a box asked for right away is shown.
  sys::SetMessageBoxHandler(ShowMessageBox);
  return true;
}

bool ToolkitRunning() { return toolkit_running.load(); }

void StopToolkit() {
  // exchange lets only the first call after a start do the work.
  if (!toolkit_running.exchange(false)) return;
  // Message boxes are routed back to the default before wx is torn down.
  sys::SetMessageBoxHandler({});
  wxTheApp->OnExit();
  wxEntryCleanup();
}

int RunMainWindow(ScreensaverManagerApp& app) {
  ManagerModel model(app);
  auto* window = new CMainWindow(model, GetWebHooks());
  wxTheApp->SetTopWindow(window);
  window->ShowModal();
  // Destroy defers the deletion of a top-level window; the loop below carries it out.
  window->Destroy();
  // Let the toolkit finish the window before the model goes.
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
  return 0;
}

}  // namespace manager::ui
