/*
 * Parses the screensaver command line in two passes over argv. ReadLongOptions first reads every
 * "--" option into the CommandLine. ParseCommandLine then joins argv into one text and lets the
 * letter after its first switch pick the mode, and finally reads the X11 daemon switches and
 * XSCREENSAVER_WINDOW for a full-screen run. Each failure sets mode Invalid with an error text and
 * returns at once, so no later step sees a half-parsed line.
 */
#include "platform/scrnsave/command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/system/system.h"

namespace platform::scrnsave {
namespace {

// Text without a blank passes unchanged; an empty argument becomes "" so it still holds a place in
// the joined text, and "My Dir" becomes "\"My Dir\"".
std::string Quoted(std::string_view text) {
  if (text.find(' ') == std::string_view::npos && !text.empty()) return std::string(text);
  return "\"" + std::string(text) + "\"";
}

std::uint64_t ParseWindowId(std::string_view text) { return platform::system::ParseWindowNumber(text); }

bool ParseInt(std::string_view text, int min, int max, int* out) {
  // strtol needs a NUL-terminated string, which a string_view need not be.
  std::string copy(text);
  if (copy.empty()) return false;
  // errno is cleared so that only an ERANGE from this call is seen.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(copy.c_str(), &end, 10);
  // end must reach the terminator, so "12x" is rejected; the range check runs on the long before
  // it is narrowed to int.
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  *out = static_cast<int>(value);
  return true;
}

bool ParseSize(std::string_view text, int* width, int* height) {
  // Splits at the first x or X: "800x600" gives 800 and 600; "800x" or "x600" fails because an
  // empty half fails ParseInt.
  std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  return ParseInt(text.substr(0, x), 1, 16384, width) &&
         ParseInt(text.substr(x + 1), 1, 16384, height);
}

// The switches an X11 screen saver daemon passes: "-root" and "-window-id N"
// as the hack convention has them, "--root" and "--window-id N" as
// xscreensaver 6 and its settings dialog pass them.
bool IsDaemonSwitch(std::string_view name) { return name == "root" || name == "window-id"; }

// "-root", "--root", "-window-id", "--window-id", "--window-id=N": the name
// without dashes and the inline value, if any; nullopt for anything else.
std::optional<std::pair<std::string_view, std::optional<std::string_view>>> DaemonSwitch(
    std::string_view arg) {
  // One dash or two are taken off, then an optional "=value" is split off; "--window-id=0x2a"
  // gives ("window-id", "0x2a"), and "-root" gives ("root", none).
  if (arg.size() < 2 || arg[0] != '-') return std::nullopt;
  arg.remove_prefix(arg[1] == '-' ? 2 : 1);
  std::optional<std::string_view> inline_value;
  if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
    inline_value = arg.substr(eq + 1);
    arg = arg.substr(0, eq);
  }
  if (!IsDaemonSwitch(arg)) return std::nullopt;
  return std::make_pair(arg, inline_value);
}

struct LongOptions {
  bool help = false;
  bool capture = false;
  bool window = false;
};

// Reads every "--name [value]" option; false with line->error on a mistake.
bool ReadLongOptions(int argc, const char* const* argv, CommandLine* line, LongOptions* seen) {
  // Arguments not starting with "--", and "--" alone, are skipped here; single-dash switches and
  // plain values are left for ParseCommandLine.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() < 3 || arg.substr(0, 2) != "--") continue;
    std::string_view name = arg.substr(2);
    std::optional<std::string_view> inline_value;
    if (std::size_t eq = name.find('='); eq != std::string_view::npos) {
      inline_value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // Takes the inline "=value", else consumes the next argument whatever it looks like, so
    // "--capture --help" names a folder "--help".
    auto value = [&](std::string_view* out) {
      if (inline_value) {
        *out = *inline_value;
        return true;
      }
      if (i + 1 >= argc) {
        line->error = "--" + std::string(name) + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    auto bad = [&](std::string_view what) {
      line->error = "--" + std::string(name) + ": " + std::string(what);
      return false;
    };
    std::string_view v;
    if (IsDaemonSwitch(name)) {
      // xscreensaver's spelling of the daemon switches; read with the
      // single-dash ones below, only the window number is skipped here.
      if (name == "window-id" && !inline_value) ++i;
    } else if (name == "help") {
      seen->help = true;
    } else if (name == "no-frame-cap") {
      line->no_frame_cap = true;
    } else if (name == "window") {
      if (!value(&v)) return false;
      // seen->window later makes ParseCommandLine reject /p and ignore the daemon switches.
      if (!ParseSize(v, &line->window_width, &line->window_height)) return bad("expected WxH");
      seen->window = true;
    } else if (name == "capture") {
      if (!value(&v)) return false;
      // Only an empty folder is rejected here; whether it exists is not checked.
      if (v.empty()) return bad("expected a folder");
      line->capture.directory = std::string(v);
      seen->capture = true;
    } else if (name == "size") {
      if (!value(&v)) return false;
      if (!ParseSize(v, &line->capture.width, &line->capture.height)) return bad("expected WxH");
    } else if (name == "frames") {
      if (!value(&v)) return false;
      if (!ParseInt(v, 1, 1000000, &line->capture.frames)) return bad("expected 1 to 1000000");
    } else if (name == "step-ms") {
      if (!value(&v)) return false;
      if (!ParseInt(v, 1, 3600000, &line->capture.step_ms)) return bad("expected 1 to 3600000");
    } else if (name == "skip-ms") {
      if (!value(&v)) return false;
      if (!ParseInt(v, 0, 86400000, &line->capture.skip_ms)) return bad("expected 0 to 86400000");
    } else if (name == "seed") {
      if (!value(&v)) return false;
      int seed = 0;
      // Read as a non-negative int, then stored as unsigned.
      if (!ParseInt(v, 0, 2147483647, &seed)) return bad("expected a number");
      line->seed = static_cast<unsigned>(seed);
    } else if (name == "visit") {
      if (!value(&v)) return false;
      if (!ParseInt(v, 1, 11, &line->visit_state)) return bad("expected a world state 1 to 11");
    } else {
      // Any other name fails, so a misspelt option never turns silently into a full-screen run.
      line->error = "unknown option --" + std::string(name);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string JoinCommandLine(int argc, const char* const* argv) {
  // A missing program path is written as "\"\"", which FirstSwitch skips as a quoted path closing
  // at offset 1.
  std::string text = argc > 0 && argv[0] ? Quoted(argv[0]) : "\"\"";
  for (int i = 1; i < argc; ++i) text += " " + Quoted(argv[i]);
  return text;
}

std::size_t FirstSwitch(std::string_view command_line) {
  std::size_t pos = 0;
  // The path is skipped first because it may itself hold '-' or '/', as in
  // "/usr/bin/corridor-saver -root".
  if (!command_line.empty() && command_line[0] == '"') {
    std::size_t close = command_line.find('"', 1);
    if (close == std::string_view::npos) return std::string_view::npos;
    pos = close + 1;
  } else {
    std::size_t blank = command_line.find(' ');
    // An unquoted path with no blank after it means there are no arguments, hence no switch.
    if (blank == std::string_view::npos) return std::string_view::npos;
    pos = blank + 1;
  }
  return command_line.find_first_of("/-", pos);
}

CommandLine ParseCommandLine(int argc, const char* const* argv, const char* xscreensaver_window) {
  CommandLine line;
  LongOptions seen;
  // Long options are checked over the whole line before any mode is chosen, so a bad option
  // anywhere makes the line Invalid, even beside --help.
  if (!ReadLongOptions(argc, argv, &line, &seen)) {
    line.mode = SaverMode::Invalid;
    return line;
  }
  if (seen.help) {
    line.mode = SaverMode::Help;
    return line;
  }

  const std::string text = JoinCommandLine(argc, argv);
  const std::size_t sw = FirstSwitch(text);
  // OR-ing 0x20 lowercases an ASCII letter, so "-P" and "/p" match alike. A long option first
  // yields '-' (0x2D stays 0x2D), which matches no letter and so means full screen; a switch
  // character at the very end yields '\0', also full screen.
  const char letter = sw == std::string::npos || sw + 1 >= text.size()
                          ? '\0'
                          : static_cast<char>(text[sw + 1] | 0x20);
  // An empty XSCREENSAVER_WINDOW counts as unset.
  const bool daemon_window = xscreensaver_window && *xscreensaver_window;

  if (sw == std::string::npos) {
    // With no switch, the daemon's window variable alone means full screen in that window;
    // otherwise the settings are shown.
    line.mode = daemon_window ? SaverMode::FullScreen : SaverMode::Configure;
  } else if (letter == 'c') {
    line.mode = SaverMode::Configure;
  } else if (letter == 'a') {
    line.mode = SaverMode::ChangePassword;
  } else if (letter == 'p') {
    line.mode = SaverMode::Preview;
    // Blanks, colons and quotes after the letter are skipped, so "/p 1234", "/p:1234" and "/p
    // \"1234\"" all leave at on the first digit; the number ends at the next blank or quote.
    std::size_t at = sw + 2;
    while (at < text.size() && (text[at] == ' ' || text[at] == ':' || text[at] == '"')) ++at;
    std::size_t end = text.find_first_of(" \"", at);
    line.preview_parent =
        ParseWindowId(std::string_view(text).substr(at, end == std::string::npos ? end : end - at));
    // A window number of 0 is taken as no window.
    if (line.preview_parent == 0) {
      line.mode = SaverMode::Invalid;
      line.error = "preview needs the number of the window to draw in";
      return line;
    }
  } else {
    line.mode = SaverMode::FullScreen;
  }

  if (seen.capture) {
    // "--capture DIR" first is itself a full-screen switch; a preview or
    // configuration switch before it contradicts it.
    if (line.mode != SaverMode::FullScreen) {
      line.mode = SaverMode::Invalid;
      line.error = "--capture cannot be combined with /p, /c or /a";
      return line;
    }
    // Capture returns before the daemon switches are read, so -root or -window-id beside --capture
    // has no effect.
    line.mode = SaverMode::Capture;
    return line;
  }
  if (seen.window && line.mode == SaverMode::Preview) {
    line.mode = SaverMode::Invalid;
    line.error = "--window cannot be combined with /p";
    return line;
  }

  // Daemon switches count only for a full-screen run without --window; with --window they are
  // ignored.
  if (line.mode == SaverMode::FullScreen && !seen.window) {
    for (int i = 1; i < argc; ++i) {
      auto daemon_switch = DaemonSwitch(argv[i]);
      if (!daemon_switch) continue;
      auto [name, inline_value] = *daemon_switch;
      if (name == "root") {
        line.root_window = true;
        continue;
      }
      // The number is the inline "=N" value, else the next argument, which is consumed so the loop
      // does not look at it again; with neither, an empty text is parsed.
      const char* number = inline_value ? nullptr : i + 1 < argc ? argv[++i] : nullptr;
      line.target_window = ParseWindowId(inline_value ? *inline_value : number ? number : "");
      if (line.target_window == 0) {
        line.mode = SaverMode::Invalid;
        line.error = "-window-id needs a window number (decimal or 0x-hexadecimal)";
        return line;
      }
    }
    // XSCREENSAVER_WINDOW is used only when no -window-id named a window, as with "-root" the way
    // xscreensaver runs it.
    if (line.target_window == 0 && daemon_window) {
      line.target_window = ParseWindowId(xscreensaver_window);
      if (line.target_window == 0) {
        line.mode = SaverMode::Invalid;
        line.error = "XSCREENSAVER_WINDOW does not name a window";
        return line;
      }
    }
    // A named window wins over the root window, so "-root" with XSCREENSAVER_WINDOW set draws on
    // the daemon's window.
    if (line.target_window != 0) line.root_window = false;
  }
  return line;
}

// program is the name shown in the synopsis and in the xscreensaver example line.
std::string UsageText(std::string_view program) {
  std::string p(program);
  return "Usage: " + p + " [/s | /p WINDOW | /c] [options]\n"
         "\n"
         "Screensaver switches ('/' or '-', any case; the first one decides):\n"
         "  (none), /c        show the settings\n"
         "  /s                run full screen\n"
         "  /p WINDOW         draw a preview inside the X window WINDOW\n"
         "  -root, --root     run on XSCREENSAVER_WINDOW, else on the root window\n"
         "  -window-id WINDOW, --window-id WINDOW\n"
         "                    run inside the X window WINDOW (decimal or 0x-hex)\n"
         "\n"
         "Options:\n"
         "  --window WxH      run in an ordinary window of that size\n"
         "  --no-frame-cap    present frames as fast as possible\n"
         "  --capture DIR     render with a simulated clock and save the frames as\n"
         "                    DIR/frame-0000.png, DIR/frame-0001.png, ..., then exit\n"
         "  --size WxH        with --capture: frame size (default 800x600)\n"
         "  --frames N        with --capture: frames to save (default 1)\n"
         "  --step-ms MS      with --capture: scene time between frames (default 40)\n"
         "  --skip-ms MS      with --capture: scene time before the first frame (default 0)\n"
         "  --seed S          random seed instead of the time (capture default 1)\n"
         "  --visit STATE     the first walk decision takes world state 1..11:\n"
         "                    1-5 behind a side door (errors, unfinished, another\n"
         "                    corridor, fake, coded), 6 the agent, 7-11 the same\n"
         "                    worlds as 1-5 behind the end door\n"
         "  --help            this text\n"
         "\n"
         "xscreensaver: list the saver in the programs: of ~/.xscreensaver as\n"
         "  " + p + " -root\n"
         "(the daemon passes --root and XSCREENSAVER_WINDOW; it must not run as root).\n"
         "\n"
         "Environment: CORRIDOR_SAVER_TRACE=1 prints the start-up and shutdown steps\n"
         "and every change of scene state or phase;\n"
         "SCREENSAVER_REGISTRY names the settings store.\n";
}

}  // namespace platform::scrnsave
