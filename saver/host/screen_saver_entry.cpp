// The functions the screensaver library calls in this program.
#include <cstdio>

#include "platform/scrnsave/scrnsave.h"
#include "platform/system/system.h"
#include "saver/host/saver_host.h"

namespace {

// The one SaverHost of the process, built on the first call and kept until exit, so every message
// sees the same host state.
saver::SaverHost& Host() {
  static saver::SaverHost host(saver::ProgramHostCalls());
  return host;
}

}  // namespace

platform::scrnsave::LRESULT ScreenSaverProc(platform::scrnsave::HWND window,
                                            platform::scrnsave::UINT message,
                                            platform::scrnsave::WPARAM wparam,
                                            platform::scrnsave::LPARAM lparam) {
  // Each message goes to the host, and its result is the window procedure's result.
  return Host().Handle(window, message, wparam, lparam);
}

// Registers no dialog classes and reports success.
bool RegisterDialogClasses() { return true; }
