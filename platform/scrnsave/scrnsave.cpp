// The screensaver library's run time: window creation for each mode, the
// message loop over SDL2 events, timers with frame pacing, the default
// handling, signals, and capture runs.
#include "platform/scrnsave/scrnsave.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/scrnsave/bitmap_decode.h"
#include "platform/scrnsave/command_line.h"
#include "platform/scrnsave/default_handler.h"
#include "platform/scrnsave/png_writer.h"
#include "platform/scrnsave/x11_display.h"
#include "platform/system/system.h"

namespace platform::scrnsave {
namespace {

struct Message {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct Timer {
  unsigned id;
  unsigned interval_ms;
  std::uint64_t next_due_ns;
};

struct Library {
  CommandLine line;
  std::string command_line;
  SaverWindow window;
  bool window_alive = false;
  bool quit = false;
  std::deque<Message> queue;
  std::vector<Timer> timers;
  DefaultHandlerState def;
  bool vsynced = false;
  double refresh_hz = 60.0;
  std::unique_ptr<X11Display> x11;  // preview, foreign windows, painting
  // Capture runs.
  bool capture_frame_wanted = false;
  int captured = 0;
  int capture_failures = 0;
};

Library& Lib() {
  static Library library;
  return library;
}

std::atomic<int> g_stop_signal{0};

// A stop signal asks for the whole shutdown, and gives it a few seconds: a
// GL driver can block for good presenting into a window that another program
// has just destroyed (a screen saver daemon unblanking, its hack's parent
// passing the signal on a moment later), and a saver stuck there would stay
// forever. When the time is up the process leaves at once, with the status
// of the stop signal.
constexpr unsigned kShutdownGraceSeconds = 5;

void OnStopSignal(int signal_number) {
  if (g_stop_signal.exchange(signal_number) == 0) alarm(kShutdownGraceSeconds);
}

void OnShutdownTimeUp(int) { _exit(128 + g_stop_signal.load()); }

void InstallSignalHandlers() {
  struct sigaction action{};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnShutdownTimeUp;
  sigaction(SIGALRM, &action, nullptr);
}

std::uint64_t NowNs() {
  static const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  const std::uint64_t counter = SDL_GetPerformanceCounter();
  return counter / frequency * 1000000000ull + counter % frequency * 1000000000ull / frequency;
}

void Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  Library& lib = Lib();
  if (!lib.window_alive) return;
  ScreenSaverProc(&lib.window, message, wparam, lparam);
}

X11Display* X11() {
  Library& lib = Lib();
  if (!lib.x11) lib.x11 = std::make_unique<X11Display>();
  if (!lib.x11->IsOpen() && !lib.x11->Open(nullptr)) return nullptr;
  return lib.x11.get();
}

bool CreateSaverWindow(std::string* error) {
  Library& lib = Lib();
  const CommandLine& line = lib.line;
  SDL_Window* sdl = nullptr;
  bool foreign = false;

  if (line.mode == SaverMode::Preview || line.target_window != 0 || line.root_window) {
    X11Display* x11 = X11();
    if (!x11) {
      *error = "cannot open the X display";
      return false;
    }
    std::uint64_t target = line.target_window;
    if (line.mode == SaverMode::Preview) {
      int w = 0, h = 0;
      if (!x11->CreateChild(line.preview_parent, &target, &w, &h, error)) return false;
      lib.window.is_child = true;
    } else if (line.root_window) {
      target = x11->RootWindowId();
    } else {
      int w = 0, h = 0;
      if (!x11->WindowSize(target, &w, &h)) {
        *error = "window " + std::to_string(target) + " does not exist";
        return false;
      }
      // A screen saver daemon destroys its window when it unblanks: the
      // run ends with it.
      x11->WatchForeignWindow(target);
    }
    // Our GL context is made on a window SDL did not create.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    sdl = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(target)));
    foreign = true;
  } else if (line.mode == SaverMode::Capture) {
    sdl = SDL_CreateWindow("corridor-saver", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                           line.capture.width, line.capture.height,
                           SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  } else if (line.window_width > 0) {
    sdl = SDL_CreateWindow("corridor-saver", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           line.window_width, line.window_height, SDL_WINDOW_OPENGL);
  } else {
    // Borderless at the desktop's size: right with or without a window
    // manager (a real full-screen switch would keep the old size without one).
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
      *error = std::string("no display mode: ") + SDL_GetError();
      return false;
    }
    sdl = SDL_CreateWindow("corridor-saver", 0, 0, desktop.w, desktop.h,
                           SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS |
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP);
  }
  if (!sdl) {
    *error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  lib.window.sdl = sdl;
  SDL_GetWindowSize(sdl, &lib.window.width, &lib.window.height);
  lib.window.x11_window = X11WindowOf(sdl);
  lib.window_alive = true;

  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(sdl, &mode) == 0 && mode.refresh_rate > 0) {
    lib.refresh_hz = mode.refresh_rate;
  }
  if (!lib.window.is_child && !foreign && line.window_width == 0 &&
      line.mode != SaverMode::Capture) {
    SDL_ShowCursor(SDL_DISABLE);
    SDL_RaiseWindow(sdl);
  }
  // The default handling measures mouse movement from where the pointer was
  // when the window opened.
  if (!lib.window.is_child) {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(sdl, &wx, &wy);
    lib.def.have_start = true;
    lib.def.start_x = gx - wx;
    lib.def.start_y = gy - wy;
  }
  return true;
}

void RemoveWindow() {
  Library& lib = Lib();
  if (lib.window.sdl) SDL_DestroyWindow(lib.window.sdl);
  lib.window = SaverWindow{};
  lib.window_alive = false;
  lib.timers.clear();
}

int Mouse(int v) { return std::clamp(v, -32768, 32767); }

void TranslateEvent(const SDL_Event& event) {
  Library& lib = Lib();
  switch (event.type) {
    case SDL_KEYDOWN:
      PostMessage(&lib.window, WM_KEYDOWN, static_cast<WPARAM>(event.key.keysym.sym), 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
      PostMessage(&lib.window,
                  event.button.button == SDL_BUTTON_RIGHT    ? WM_RBUTTONDOWN
                  : event.button.button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN
                                                             : WM_LBUTTONDOWN,
                  0, MAKELPARAM(Mouse(event.button.x), Mouse(event.button.y)));
      break;
    case SDL_MOUSEMOTION:
      PostMessage(&lib.window, WM_MOUSEMOVE, 0,
                  MAKELPARAM(Mouse(event.motion.x), Mouse(event.motion.y)));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PostMessage(&lib.window, WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostMessage(&lib.window, WM_ACTIVATE, WA_INACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          PostMessage(&lib.window, WM_PAINT, 0, 0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          lib.window.width = event.window.data1;
          lib.window.height = event.window.data2;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          PostMessage(&lib.window, WM_CLOSE, 0, 0);
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:
      PostMessage(&lib.window, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

std::uint64_t TimerIntervalNs(const Timer& timer) {
  const Library& lib = Lib();
  std::uint64_t interval = static_cast<std::uint64_t>(timer.interval_ms) * 1000000ull;
  if (!lib.vsynced && !lib.line.no_frame_cap) {
    interval = std::max(interval, static_cast<std::uint64_t>(1e9 / lib.refresh_hz));
  }
  return interval;
}

void PollX11() {
  Library& lib = Lib();
  if (!lib.x11 || !lib.x11->IsOpen() || (!lib.window.is_child && lib.line.target_window == 0)) return;
  X11Events events = lib.x11->Poll();
  if (events.resized) {
    lib.window.width = events.width;
    lib.window.height = events.height;
  }
  if (events.exposed) PostMessage(&lib.window, WM_PAINT, 0, 0);
  if (events.destroyed) PostMessage(&lib.window, WM_CLOSE, 0, 0);
}

int RunMessageLoop() {
  Library& lib = Lib();
  bool close_requested = false;
  while (!lib.quit) {
    if (g_stop_signal && !close_requested) {
      close_requested = true;
      PostMessage(&lib.window, WM_CLOSE, 0, 0);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) TranslateEvent(event);
    PollX11();
    if (!lib.queue.empty()) {
      Message m = lib.queue.front();
      lib.queue.pop_front();
      if (m.message == WM_QUIT) {
        lib.quit = true;
        break;
      }
      Dispatch(m.message, m.wparam, m.lparam);
      continue;
    }
    // Nothing waits: a due timer ticks, else sleep until one is due.
    const std::uint64_t now = NowNs();
    std::uint64_t wait_ns = 50'000'000ull;
    bool ticked = false;
    for (std::size_t i = 0; i < lib.timers.size() && !ticked; ++i) {
      Timer& timer = lib.timers[i];
      if (now + 500'000ull >= timer.next_due_ns) {
        const std::uint64_t interval = TimerIntervalNs(timer);
        // Keep a steady rate, but never try to catch up a backlog.
        timer.next_due_ns = std::max(timer.next_due_ns + interval, now);
        const unsigned id = timer.id;
        Dispatch(WM_TIMER, id, 0);
        ticked = true;
      } else {
        wait_ns = std::min(wait_ns, timer.next_due_ns - now);
      }
    }
    if (ticked) continue;
    if (lib.window.is_child) wait_ns = std::min<std::uint64_t>(wait_ns, 20'000'000ull);
    const int wait_ms = static_cast<int>(std::max<std::uint64_t>(wait_ns / 1'000'000ull, 1));
    if (SDL_WaitEventTimeout(&event, wait_ms)) TranslateEvent(event);
  }
  return 0;
}

// The longest scene step of a capture run between saved frames.
constexpr int kLongestCaptureStepMs = 40;

int RunCapture() {
  Library& lib = Lib();
  const CaptureOptions& capture = lib.line.capture;
  int remaining = capture.skip_ms;
  while (remaining > 0 && lib.window_alive) {
    const int step = std::min({remaining, capture.step_ms, kLongestCaptureStepMs});
    system::AdvanceSimulatedClock(static_cast<std::uint32_t>(step));
    remaining -= step;
    lib.capture_frame_wanted = false;
    Dispatch(WM_TIMER, 1, 0);
  }
  for (int i = 0; i < capture.frames && lib.window_alive; ++i) {
    // The scene runs in steps no longer than a real run's frames would be,
    // so the saved frame shows what a real run shows at that time; only
    // the last step of each is drawn.
    int left = capture.step_ms;
    while (left > kLongestCaptureStepMs && lib.window_alive) {
      system::AdvanceSimulatedClock(static_cast<std::uint32_t>(kLongestCaptureStepMs));
      left -= kLongestCaptureStepMs;
      lib.capture_frame_wanted = false;
      Dispatch(WM_TIMER, 1, 0);
    }
    if (!lib.window_alive) break;
    system::AdvanceSimulatedClock(static_cast<std::uint32_t>(left));
    lib.capture_frame_wanted = true;
    const int before = lib.captured;
    Dispatch(WM_TIMER, 1, 0);
    if (lib.captured == before) ++lib.capture_failures;
  }
  lib.capture_frame_wanted = false;
  if (lib.window_alive) DestroyWindow(&lib.window);
  if (lib.captured < capture.frames) {
    std::fprintf(stderr, "corridor-saver: %d of %d frames were not captured\n",
                 capture.frames - lib.captured, capture.frames);
    return 1;
  }
  return 0;
}

int RunWindow() {
  Library& lib = Lib();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  InstallSignalHandlers();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "corridor-saver: no video: %s\n", SDL_GetError());
    return 1;
  }
  // A screensaver needs a desktop to cover; SDL's stand-in video drivers
  // (offscreen, dummy) serve capture runs only.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (lib.line.mode != SaverMode::Capture && driver != "x11" && driver != "wayland") {
    std::fprintf(stderr, "corridor-saver: no X11 or Wayland display (video driver \"%s\")\n",
                 driver.c_str());
    SDL_Quit();
    return 1;
  }
  if (lib.line.mode == SaverMode::Capture) {
    std::error_code ignored;
    std::filesystem::create_directories(lib.line.capture.directory, ignored);
    // Captured frames are for files, not for a listener: mix into the
    // silent driver unless the caller chose one (tests measure the disk one).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  // One full-screen saver per display: a second one leaves quietly, before
  // its window could take the focus from the first.
  if (lib.line.mode == SaverMode::FullScreen && lib.line.window_width == 0 &&
      lib.line.target_window == 0 && !lib.line.root_window) {
    X11Display* x11 = X11();
    if (x11 && !x11->ClaimSelection("_CORRIDOR_SAVER_FULL_SCREEN")) {
      std::fprintf(stderr, "corridor-saver: a screensaver already runs on this display\n");
      lib.x11.reset();
      SDL_Quit();
      return 0;
    }
  }
  std::string error;
  if (!CreateSaverWindow(&error)) {
    std::fprintf(stderr, "corridor-saver: %s\n", error.c_str());
    lib.x11.reset();
    SDL_Quit();
    return 1;
  }
  lib.def.preview = lib.window.is_child;
  Dispatch(WM_CREATE, 0, 0);
  int status = 0;
  if (lib.line.mode == SaverMode::Capture) {
    status = RunCapture();
  } else {
    if (lib.window.is_child) PostMessage(&lib.window, WM_PAINT, 0, 0);
    status = RunMessageLoop();
  }
  if (lib.window_alive) DestroyWindow(&lib.window);
  lib.x11.reset();
  // No SDL_Quit: the process ends right after this returns, which releases
  // everything; closing SDL's display first would unload the GL driver while
  // its own allocations are still live, so leak checkers could no longer
  // tell them apart from ours.
  return status;
}

}  // namespace

LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (DecideDefault(Lib().def, message, wparam, lparam)) {
    case DefaultAction::PostClose:
      PostMessage(window, WM_CLOSE, 0, 0);
      break;
    case DefaultAction::Destroy:
      DestroyWindow(window);
      break;
    case DefaultAction::Quit:
      Lib().queue.push_back({WM_QUIT, 0, 0});
      break;
    case DefaultAction::None:
      break;
  }
  return 0;
}

bool SetTimer(HWND, unsigned id, unsigned interval_ms) {
  Library& lib = Lib();
  if (!lib.window_alive) return false;
  const std::uint64_t due = NowNs() + static_cast<std::uint64_t>(interval_ms) * 1000000ull;
  for (Timer& timer : lib.timers) {
    if (timer.id == id) {
      timer = {id, interval_ms, due};
      return true;
    }
  }
  lib.timers.push_back({id, interval_ms, due});
  return true;
}

bool KillTimer(HWND, unsigned id) {
  auto& timers = Lib().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

bool PostMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  Library& lib = Lib();
  if (!lib.window_alive) return false;
  // One pending close is enough; input can arrive in bursts.
  if (message == WM_CLOSE) {
    for (const Message& m : lib.queue) {
      if (m.message == WM_CLOSE) return true;
    }
  }
  lib.queue.push_back({message, wparam, lparam});
  return true;
}

void DestroyWindow(HWND) {
  Library& lib = Lib();
  if (!lib.window_alive) return;
  Dispatch(WM_DESTROY, 0, 0);
  RemoveWindow();
  // Messages for the window die with it; the quit message stays.
  std::erase_if(lib.queue, [](const Message& m) { return m.message != WM_QUIT; });
}

const std::string& GetCommandLine() { return Lib().command_line; }

HBITMAP LoadBitmap(std::int64_t resource_id) {
  auto bytes = resources::FindResource(resources::kBitmap, resource_id);
  if (!bytes) return nullptr;
  std::optional<Bitmap> bitmap = DecodeBitmap(*bytes);
  if (!bitmap) return nullptr;
  return new Bitmap(std::move(*bitmap));
}

void DeleteObject(HBITMAP bitmap) { delete bitmap; }

bool PaintBitmap(HWND window, HBITMAP bitmap, int x, int y) {
  if (!window || !bitmap || window->x11_window == 0) return false;
  X11Display* x11 = X11();
  return x11 && x11->PutBitmap(window->x11_window, *bitmap, x, y);
}

void SetPresentationVsynced(bool vsynced) { Lib().vsynced = vsynced; }

bool IsCaptureRun() { return Lib().line.mode == SaverMode::Capture; }

bool CaptureFrameWanted() { return IsCaptureRun() && Lib().capture_frame_wanted; }

bool SaveCapturedFrame(const std::uint8_t* rgba, int width, int height) {
  Library& lib = Lib();
  if (!CaptureFrameWanted()) return false;
  lib.capture_frame_wanted = false;  // one file per frame
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", lib.captured);
  const std::string path = (std::filesystem::path(lib.line.capture.directory) / name).string();
  if (!WritePng(path, rgba, width, height)) {
    std::fprintf(stderr, "corridor-saver: cannot write %s\n", path.c_str());
    return false;
  }
  ++lib.captured;
  return true;
}

void CaptureSize(int* width, int* height) {
  const bool capture = IsCaptureRun();
  *width = capture ? Lib().line.capture.width : 0;
  *height = capture ? Lib().line.capture.height : 0;
}

int RequestedVisitState() { return Lib().line.visit_state; }

int ScreenSaverMain(int argc, char** argv) {
  Library& lib = Lib();
  lib.command_line = JoinCommandLine(argc, argv);
  lib.line = ParseCommandLine(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
  const std::string program =
      argc > 0 && argv[0] ? std::filesystem::path(argv[0]).filename().string() : "corridor-saver";
  switch (lib.line.mode) {
    case SaverMode::Help:
      std::fputs(UsageText(program).c_str(), stdout);
      return 0;
    case SaverMode::Invalid:
      std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), lib.line.error.c_str());
      return 2;
    case SaverMode::ChangePassword:
      return 0;  // this system keeps no screensaver password
    case SaverMode::Configure:
      RegisterDialogClasses();
      return ScreenSaverConfigureDialog(argc, argv);
    case SaverMode::Capture:
      system::UseSimulatedClock(0);
      system::SetFixedRandomSeed(lib.line.seed.value_or(1));
      return RunWindow();
    case SaverMode::Preview:
    case SaverMode::FullScreen:
      if (lib.line.seed) system::SetFixedRandomSeed(*lib.line.seed);
      return RunWindow();
  }
  return 1;
}

}  // namespace platform::scrnsave
