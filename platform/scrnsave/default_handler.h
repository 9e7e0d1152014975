#pragma once
// The decisions of the default message handling, apart from any window.

#include "platform/scrnsave/scrnsave.h"

namespace platform::scrnsave {

struct DefaultHandlerState {
  bool preview = false;
  bool have_start = false;  // start position known
  int start_x = 0, start_y = 0;
  bool had_focus = false;   // a focus loss only counts after a gain
};

enum class DefaultAction { None, PostClose, Destroy, Quit };

// The first mouse position seen becomes the start position when the
// window's creation could not tell where the pointer was.
DefaultAction DecideDefault(DefaultHandlerState& state, UINT message, WPARAM wparam,
                            LPARAM lparam);

}  // namespace platform::scrnsave
