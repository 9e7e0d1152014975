#pragma once
// A picture in a child window of a foreign X window: the preview a desktop's
// screensaver chooser asks for by handing over one of its windows.

#include <cstdint>
#include <span>

namespace platform::x11preview {

struct Picture {
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> pixels;  // 0x00RRGGBB, width * height, top row first
};

enum class PictureWindowResult {
  Closed,        // the child window went away with its parent
  CannotCreate,  // no display, parent 0 or not a window
};

// Creates a black child window titled `title` that fills the parent, draws
// the picture (when given and the visual is true-colour) unscaled at its
// top-left corner on every exposure, and returns when the child is
// destroyed, which happens when the parent is.
PictureWindowResult ShowPictureInWindow(unsigned long parent_window, const Picture* picture, const char* title);

}  // namespace platform::x11preview
