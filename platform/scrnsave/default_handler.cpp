/*
 * Turns one window message into the default handling's action, keeping the mouse start position
 * and a seen-focus flag across calls. Close and destroy are answered in every mode; key, button,
 * focus, suspend and mouse-move messages close only a non-preview window.
 */
#include "platform/scrnsave/default_handler.h"

#include <cstdlib>

namespace platform::scrnsave {

DefaultAction DecideDefault(DefaultHandlerState& state, UINT message, WPARAM wparam,
                            LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      return DefaultAction::Destroy;
    case WM_DESTROY:
      return DefaultAction::Quit;
    default:
      break;
  }
  if (state.preview) return DefaultAction::None;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return DefaultAction::PostClose;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      if (wparam != WA_INACTIVE) {
        state.had_focus = true;
        return DefaultAction::None;
      }
      // A focus loss closes only after a gain, so losing focus while opening does not end the run.
      return state.had_focus ? DefaultAction::PostClose : DefaultAction::None;
    case WM_POWERBROADCAST:
      return wparam == PBT_APMSUSPEND || wparam == PBT_APMQUERYSUSPEND ? DefaultAction::PostClose
                                                                      : DefaultAction::None;
    case WM_MOUSEMOVE: {
      const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
      if (!state.have_start) {
        state.have_start = true;
        state.start_x = x;
        state.start_y = y;
        return DefaultAction::None;
      }
      // Distance is |dx| + |dy|: from (100, 100) to (103, 104) it is 3 + 4 = 7, closing only if
      // above kMouseMoveThreshold.
      const int distance = std::abs(x - state.start_x) + std::abs(y - state.start_y);
      return distance > kMouseMoveThreshold ? DefaultAction::PostClose : DefaultAction::None;
    }
    default:
      return DefaultAction::None;
  }
}

}  // namespace platform::scrnsave
