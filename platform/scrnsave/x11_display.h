#pragma once
// The library's own Xlib connection: the preview child window inside
// another program's window, the root window, and painting bitmaps the way
// the screensaver convention paints its preview picture (a plain copy onto
// the window, outside any GL drawing).

#include <cstdint>
#include <string>

#include "platform/scrnsave/scrnsave.h"

struct _XDisplay;
struct SDL_Window;

namespace platform::scrnsave {

struct X11Events {
  bool exposed = false;
  bool destroyed = false;  // our child window or the foreign window is gone
  bool resized = false;
  int width = 0, height = 0;
};

// The X11 window behind an SDL window (0 when SDL is not on X11).
std::uint64_t X11WindowOf(SDL_Window* window);

class X11Display {
 public:
  X11Display() = default;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;
  ~X11Display();

  bool Open(std::string* error);
  bool IsOpen() const { return display_ != nullptr; }

  // A mapped child window filling the parent's client area, watched for
  // exposure and destruction; the parent is watched for size changes.
  bool CreateChild(std::uint64_t parent, std::uint64_t* child, int* width, int* height,
                   std::string* error);
  // Another program's window that the saver draws into: its destruction
  // is reported by Poll as destroyed, as the preview's parent's is.
  void WatchForeignWindow(std::uint64_t window);
  std::uint64_t RootWindowId() const;
  bool WindowSize(std::uint64_t window, int* width, int* height);

  // Events on the watched windows since the last call.
  X11Events Poll();

  // Takes the X selection `name` (for a small unmapped window of this
  // connection) unless another client holds it: one owner per X server,
  // released when this connection closes, so a hung or killed process never
  // blocks a later one on a new server.
  bool ClaimSelection(const char* name);

  bool PutBitmap(std::uint64_t window, const Bitmap& bitmap, int x, int y);

 private:
  ::_XDisplay* display_ = nullptr;
  std::uint64_t child_ = 0, parent_ = 0;
  std::uint64_t selection_window_ = 0;
};

}  // namespace platform::scrnsave
