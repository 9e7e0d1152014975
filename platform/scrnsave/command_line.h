#pragma once
// The screensaver command line.
//
// The first switch decides the mode, as the screensaver convention has it:
// the program path is skipped (a quoted path up to and past its closing
// quote, else up to and past the first blank), then the first '/' or '-'
// is found; the letter after it picks the mode, in either case:
//   none (no switch at all)  configuration
//   c                        configuration ("/c:1234" names a parent; unused)
//   p                        preview inside the window whose number follows
//                            ("/p 1234", "/p:1234", "-P 0x2a00003")
//   a                        password change: nothing to do on this system
//   s, or anything else      full screen
// A long option ("--window ...") coming first therefore means full screen,
// so a preview switch behind it is never taken.
//
// X11 screen saver daemons: "-root" draws on the window named by
// XSCREENSAVER_WINDOW, else on the root window; "-window-id N" draws on
// window N (decimal or 0x-hexadecimal); XSCREENSAVER_WINDOW alone (no
// switch) means a full-screen run in that window. xscreensaver 6 and its
// settings dialog spell them "--root" and "--window-id N"; both forms work.
//
// Long options anywhere on the line: --window WxH, --no-frame-cap,
// --capture DIR with --size WxH, --frames N, --step-ms MS, --skip-ms MS;
// --seed S; --visit STATE; --help. "--name=value" works too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::scrnsave {

enum class SaverMode { Configure, Preview, FullScreen, ChangePassword, Capture, Help, Invalid };

struct CaptureOptions {
  std::string directory;
  int width = 800, height = 600;
  int frames = 1;
  int step_ms = 40;
  int skip_ms = 0;
};

struct CommandLine {
  SaverMode mode = SaverMode::Configure;
  std::uint64_t preview_parent = 0;  // preview: the window to draw inside
  std::uint64_t target_window = 0;   // full screen in another program's window
  bool root_window = false;          // full screen on the root window
  int window_width = 0, window_height = 0;  // --window: an ordinary window
  bool no_frame_cap = false;
  CaptureOptions capture;
  std::optional<unsigned> seed;
  int visit_state = 0;  // --visit: the world state (1..11) the first decision takes
  std::string error;  // why the line is Invalid
};

// The process command line as one text: the program path (quoted when it
// holds a blank) and the arguments, joined by blanks (each quoted when it
// holds a blank).
std::string JoinCommandLine(int argc, const char* const* argv);

// Offset of the first '/' or '-' after the program path, or npos.
std::size_t FirstSwitch(std::string_view command_line);

// xscreensaver_window: the value of XSCREENSAVER_WINDOW, or null.
CommandLine ParseCommandLine(int argc, const char* const* argv, const char* xscreensaver_window);

// The usage text of --help.
std::string UsageText(std::string_view program);

}  // namespace platform::scrnsave
