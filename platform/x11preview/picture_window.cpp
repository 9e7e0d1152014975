/*
 * Shows a picture inside an existing X window by creating a child window of the parent's size and
 * repainting the picture into it on each exposure, blocking until that child is destroyed.
 * NoteXError turns failed requests into a flag instead of ending the program. MakeImage converts
 * the 0xRRGGBB pixels into the child's visual through IntoMask.
 */
#include "platform/x11preview/picture_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace platform::x11preview {
namespace {

// Set by the error handler: an X request of ours failed (parent gone, or
// never was a window).
bool x_request_failed = false;
int NoteXError(Display*, XErrorEvent*) {
  x_request_failed = true;
  return 0;
}

// One 8-bit channel placed into a visual's colour mask of any width.
unsigned long IntoMask(std::uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long top = (1ul << bits) - 1;
  // The 0..255 value is rescaled to the mask's width with rounding: for the 5-bit mask 0xF800, top
  // is 31 and 200 becomes (200*31+127)/255 = 24, which is then shifted left by 11.
  return ((value * top + 127) / 255) << shift;
}

// An XImage of the picture in the window's visual, or nullptr when the
// visual is not a true-colour one.
XImage* MakeImage(Display* display, const XWindowAttributes& attributes, const Picture& picture) {
  Visual* visual = attributes.visual;
  // Other visual classes get no image, since IntoMask needs per-channel masks, and the window then
  // stays black.
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return nullptr;
  // XDestroyImage later frees this buffer along with the image; it is freed directly only when
  // XCreateImage fails.
  auto* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(picture.width) * picture.height * 4));
  if (!data) return nullptr;
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0, data,
                               static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 32, 0);
  if (!image) {
    std::free(data);
    return nullptr;
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t rgb = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      XPutPixel(image, x, y,
                IntoMask(rgb >> 16 & 0xFF, visual->red_mask) | IntoMask(rgb >> 8 & 0xFF, visual->green_mask) |
                    IntoMask(rgb & 0xFF, visual->blue_mask));
    }
  }
  return image;
}

PictureWindowResult CannotCreate(Display* display) {
  if (display) XCloseDisplay(display);
  return PictureWindowResult::CannotCreate;
}

}  // namespace

PictureWindowResult ShowPictureInWindow(unsigned long parent_window, const Picture* picture, const char* title) {
  if (parent_window == 0) return CannotCreate(nullptr);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return CannotCreate(nullptr);
  XSetErrorHandler(NoteXError);

  Window parent = static_cast<Window>(parent_window);
  XWindowAttributes parent_attributes{};
  x_request_failed = false;
  Status got = XGetWindowAttributes(display, parent, &parent_attributes);
  if (!got || x_request_failed) return CannotCreate(display);

  int screen = DefaultScreen(display);
  unsigned long black = BlackPixel(display, screen);
  // A window cannot have zero width or height, so each is at least 1.
  Window child = XCreateSimpleWindow(display, parent, 0, 0, static_cast<unsigned>(std::max(parent_attributes.width, 1)),
                                     static_cast<unsigned>(std::max(parent_attributes.height, 1)), 0, black, black);
  XSelectInput(display, child, ExposureMask | StructureNotifyMask);
  XStoreName(display, child, title);
  XMapWindow(display, child);
  // XSync waits until the server has handled the creation and mapping, so any error has reached
  // NoteXError before the flag is read.
  XSync(display, False);
  if (x_request_failed) return CannotCreate(display);

  XWindowAttributes child_attributes{};
  XGetWindowAttributes(display, child, &child_attributes);
  XImage* image = nullptr;
  // With a missing picture, a zero size or too few pixels, image stays null, yet the window is
  // still shown and the loop still waits.
  bool drawable = picture && picture->width > 0 && picture->height > 0 &&
                  picture->pixels.size() >= static_cast<std::size_t>(picture->width) * picture->height;
  if (drawable) image = MakeImage(display, child_attributes, *picture);
  GC gc = XCreateGC(display, child, 0, nullptr);

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    // count == 0 marks the last exposure of a series, so the image is put once per series rather
    // than once per rectangle.
    if (event.type == Expose && event.xexpose.count == 0 && image) {
      XPutImage(display, child, gc, image, 0, 0, 0, 0, static_cast<unsigned>(image->width),
                static_cast<unsigned>(image->height));
      XFlush(display);
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == child) {
      break;
    }
  }
  if (image) XDestroyImage(image);
  XFreeGC(display, gc);
  XCloseDisplay(display);
  return PictureWindowResult::Closed;
}

}  // namespace platform::x11preview
