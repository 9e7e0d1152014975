/*
 * Keeps one Xlib connection for the screensaver layer. Open connects once and installs an error
 * handler that records error codes instead of exiting; later calls zero g_last_error, send their
 * requests, then XSync so that a failure is recorded before they report back. CreateChild and
 * WatchForeignWindow record the windows that Poll matches events against. Poll drains the queue,
 * reports exposure and destruction, and resizes the child to follow its parent. ClaimSelection and
 * PutBitmap use the same connection.
 */
#include "platform/scrnsave/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace platform::scrnsave {
namespace {

// Holds the last X error code. Callers zero it before a request and read it after a round trip or
// sync, because Xlib reports errors after the fact.
int g_last_error = 0;

// Another program's window can vanish at any moment; an error about it must
// not end this process (Xlib's default handler exits).
int IgnoreError(Display*, XErrorEvent* event) {
  // Returning 0 keeps the process running; the caller checks the recorded code.
  g_last_error = event->error_code;
  return 0;
}

}  // namespace

// SDL_VERSION must fill info.version before SDL_GetWindowWMInfo. The result is 0 when the call
// fails or SDL uses a windowing subsystem other than X11.
std::uint64_t X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

X11Display::~X11Display() {
  if (display_) XCloseDisplay(display_);
}

bool X11Display::Open(std::string* error) {
  // A repeated call keeps the existing connection.
  if (display_) return true;
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    if (error) *error = "cannot open the X display";
    return false;
  }
  // The handler is installed only after a connection exists, and Xlib uses it for every connection
  // in the process.
  XSetErrorHandler(IgnoreError);
  return true;
}

std::uint64_t X11Display::RootWindowId() const {
  // 0 before Open.
  return display_ ? DefaultRootWindow(display_) : 0;
}

bool X11Display::WindowSize(std::uint64_t window, int* width, int* height) {
  if (!display_) return false;
  XWindowAttributes attributes;
  g_last_error = 0;
  // A window that has already vanished can fail the call or leave a BadWindow code in
  // g_last_error; either case returns false with the sizes left untouched.
  if (!XGetWindowAttributes(display_, static_cast<Window>(window), &attributes) || g_last_error) {
    return false;
  }
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool X11Display::CreateChild(std::uint64_t parent, std::uint64_t* child, int* width, int* height,
                             std::string* error) {
  if (!Open(error)) return false;
  // The parent's current size becomes the child's size, so failure here means the id names no live
  // window.
  if (!WindowSize(parent, width, height)) {
    if (error) *error = "window " + std::to_string(parent) + " does not exist";
    return false;
  }
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  g_last_error = 0;
  // The child has no border and takes its depth and visual from the parent. StructureNotifyMask
  // lets Poll see its DestroyNotify.
  Window window = XCreateWindow(display_, static_cast<Window>(parent), 0, 0,
                                static_cast<unsigned>(*width), static_cast<unsigned>(*height), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask, &attributes);
  // Errors from XCreateWindow arrive later, so a sync is needed before g_last_error is checked.
  XSync(display_, False);
  if (!window || g_last_error) {
    if (error) *error = "cannot create a window inside " + std::to_string(parent);
    return false;
  }
  // Watching the parent's structure gives Poll its ConfigureNotify (resize) and DestroyNotify
  // events.
  XSelectInput(display_, static_cast<Window>(parent), StructureNotifyMask);
  XMapWindow(display_, window);
  XSync(display_, False);
  // These ids are stored only on success.
  child_ = window;
  parent_ = parent;
  *child = window;
  return true;
}

void X11Display::WatchForeignWindow(std::uint64_t window) {
  if (!display_) return;
  XSelectInput(display_, static_cast<Window>(window), StructureNotifyMask);
  XSync(display_, False);
  // This replaces parent_, so Poll then reports this window's destruction instead of a preview
  // parent's.
  parent_ = window;
}

X11Events X11Display::Poll() {
  X11Events events;
  if (!display_) return events;
  // XPending flushes output and counts queued events. Draining all of them reports everything
  // since the last call.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.window == child_) events.exposed = true;
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == child_ || event.xdestroywindow.window == parent_) {
          events.destroyed = true;
        }
        break;
      case ConfigureNotify:
        // Resizes are acted on only when a child exists. With several ConfigureNotify events in
        // one batch, the last size wins; for example, 320x240 makes the child 320x240 and reports
        // that size.
        if (event.xconfigure.window == parent_ && child_) {
          events.resized = true;
          events.width = event.xconfigure.width;
          events.height = event.xconfigure.height;
          XResizeWindow(display_, static_cast<Window>(child_),
                        static_cast<unsigned>(events.width), static_cast<unsigned>(events.height));
        }
        break;
      default:
        break;
    }
  }
  return events;
}

bool X11Display::ClaimSelection(const char* name) {
  if (!display_) return true;
  // The window is made once and reused, so a repeated claim by this process finds itself as owner
  // and succeeds.
  if (!selection_window_) {
    selection_window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  }
  const Window window = static_cast<Window>(selection_window_);
  Atom atom = XInternAtom(display_, name, False);
  Window owner = XGetSelectionOwner(display_, atom);
  if (owner != None && owner != window) return false;
  // The claim can still be lost, so ownership is read back after a sync.
  XSetSelectionOwner(display_, atom, window, CurrentTime);
  XSync(display_, False);
  return XGetSelectionOwner(display_, atom) == window;
}

bool X11Display::PutBitmap(std::uint64_t window, const Bitmap& bitmap, int x, int y) {
  if (!display_ || bitmap.width <= 0 || bitmap.height <= 0) return false;
  XWindowAttributes attributes;
  g_last_error = 0;
  if (!XGetWindowAttributes(display_, static_cast<Window>(window), &attributes) || g_last_error) {
    return false;
  }
  // The image uses the target window's own visual and depth. Pad 32 with bytes_per_line 0 lets
  // Xlib compute the row stride.
  XImage* image = XCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth),
                               ZPixmap, 0, nullptr, static_cast<unsigned>(bitmap.width),
                               static_cast<unsigned>(bitmap.height), 32, 0);
  if (!image) return false;
  // XDestroyImage frees this buffer together with the image.
  image->data = static_cast<char*>(
      std::malloc(static_cast<std::size_t>(image->bytes_per_line) * bitmap.height));
  if (!image->data) {
    XDestroyImage(image);
    return false;
  }
  const unsigned long red = attributes.visual->red_mask, green = attributes.visual->green_mask,
                      blue = attributes.visual->blue_mask;
  // Scales an 8-bit channel into a visual mask with rounding. For mask 0xF800 (shift 11, max 31),
  // 128 gives (3968+127)/255 = 16, then 16<<11.
  auto place = [](std::uint32_t value8, unsigned long mask) -> unsigned long {
    if (!mask) return 0;
    // __builtin_ctzl is undefined for 0, hence the guard above.
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
  };
  for (int row = 0; row < bitmap.height; ++row) {
    for (int col = 0; col < bitmap.width; ++col) {
      std::uint32_t p = bitmap.pixels[static_cast<std::size_t>(row) * bitmap.width + col];
      XPutPixel(image, col, row,
                place((p >> 16) & 0xFF, red) | place((p >> 8) & 0xFF, green) |
                    place(p & 0xFF, blue));
    }
  }
  GC gc = XCreateGC(display_, static_cast<Window>(window), 0, nullptr);
  XPutImage(display_, static_cast<Window>(window), gc, image, 0, 0, x, y,
            static_cast<unsigned>(bitmap.width), static_cast<unsigned>(bitmap.height));
  XFreeGC(display_, gc);
  XDestroyImage(image);
  XSync(display_, False);
  // Errors from XPutImage, such as a window that has since vanished, are recorded by the time the
  // sync returns.
  return g_last_error == 0;
}

}  // namespace platform::scrnsave
