#pragma once
// The screensaver library: the program's entry, its window, the message loop
// that hands the window's messages to the program's ScreenSaverProc, the
// default message handling that ends the screensaver on user input, timers,
// bitmaps for preview painting, frame pacing and frame capture.
//
// One screensaver window per process; every call comes from the thread that
// runs ScreenSaverMain.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scrnsave/window.h"

namespace platform::scrnsave {

using HWND = SaverWindow*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Messages, with the values programs of this kind know them by.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_ACTIVATE = 0x0006;      // wParam WA_ACTIVE / WA_INACTIVE
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;   // wParam 1 / 0
inline constexpr UINT WM_KEYDOWN = 0x0100;       // wParam: the key
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_TIMER = 0x0113;         // wParam: timer id
inline constexpr UINT WM_MOUSEMOVE = 0x0200;     // lParam: MAKELPARAM(x, y)
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;  // wParam PBT_APMSUSPEND

inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM PBT_APMQUERYSUSPEND = 0;
inline constexpr WPARAM PBT_APMSUSPEND = 4;

// Client coordinates packed as two signed 16-bit halves.
constexpr LPARAM MAKELPARAM(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(x))) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

// How far (|dx| + |dy| in pixels from where the pointer was when the window
// opened) the mouse may move before the default handling closes the window.
inline constexpr int kMouseMoveThreshold = 5;

// The default handling of the screensaver window. Full screen: the cursor
// stays hidden; a key, a mouse button, loss of activation (after the window
// had it), a suspend request or a mouse move beyond the threshold posts
// WM_CLOSE. WM_CLOSE destroys the window (WM_DESTROY reaches the program);
// WM_DESTROY ends the message loop. In preview none of the input closes the
// window: the preview ends when its parent window goes away.
LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Timer `id` on the window: WM_TIMER with wParam = id whenever `interval_ms`
// has passed and no other message waits (0: every turn of the loop, within
// the frame pacing). Setting an existing id restarts it.
bool SetTimer(HWND window, unsigned id, unsigned interval_ms);
bool KillTimer(HWND window, unsigned id);
bool PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Sends WM_DESTROY to the program, then removes the window.
void DestroyWindow(HWND window);

// The process command line as one text (see command_line.h).
const std::string& GetCommandLine();

// A picture from the program's BITMAP resources, as 0x00RRGGBB pixels, top
// row first.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};
using HBITMAP = Bitmap*;
// Null when the resource is missing or not a bitmap this layer reads.
HBITMAP LoadBitmap(std::int64_t resource_id);
void DeleteObject(HBITMAP bitmap);
// Copies the bitmap 1:1 to (x, y) of the window's client area (no
// stretching; what falls outside is clipped). False when there is nothing to
// paint on.
bool PaintBitmap(HWND window, HBITMAP bitmap, int x, int y);

// Frame pacing: when presentation waits for vertical sync the timer runs as
// fast as the loop turns; when it does not (the default), timer ticks are
// capped at the display's refresh rate (60 Hz when unknown), unless
// --no-frame-cap was given.
void SetPresentationVsynced(bool vsynced);

// Capture runs (--capture): the library sends one WM_TIMER per frame with a
// simulated clock. CaptureFrameWanted is true while handling a WM_TIMER
// whose frame is to be saved; SaveCapturedFrame writes it as the next
// DIR/frame-NNNN.png (RGBA bytes, top row first).
bool IsCaptureRun();
bool CaptureFrameWanted();
bool SaveCapturedFrame(const std::uint8_t* rgba, int width, int height);
// The capture size (0 x 0 outside capture runs).
void CaptureSize(int* width, int* height);
// The world state --visit asked for (0: none).
int RequestedVisitState();

// The program's entry: call from main. Returns the exit status.
int ScreenSaverMain(int argc, char** argv);

}  // namespace platform::scrnsave

// Supplied by the program.
platform::scrnsave::LRESULT ScreenSaverProc(platform::scrnsave::HWND window,
                                            platform::scrnsave::UINT message,
                                            platform::scrnsave::WPARAM wparam,
                                            platform::scrnsave::LPARAM lparam);
// Runs the configuration dialog modally; returns the exit status.
int ScreenSaverConfigureDialog(int argc, char** argv);
// Called before the configuration dialog; returns true.
bool RegisterDialogClasses();
