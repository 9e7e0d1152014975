#pragma once
// The screensaver window as the rest of the saver sees it. The screensaver
// library creates it (SDL2, always with an OpenGL-capable window); the
// graphics layer makes its GL context on it.

#include <cstdint>

struct SDL_Window;

namespace platform::scrnsave {

struct SaverWindow {
  SDL_Window* sdl = nullptr;
  // A child window inside another program's window (preview). Anything else
  // is the "full-screen" case, even when run in a plain window (--window).
  bool is_child = false;
  // Client size in pixels.
  int width = 0;
  int height = 0;
  // The X11 window id behind the SDL window (0 when unknown).
  std::uint64_t x11_window = 0;
};

}  // namespace platform::scrnsave
