#pragma once
// What the rest of the desktop system gave the programs: the millisecond
// clock, the system directory, processes, opening URLs, temporary files and
// message boxes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

// Milliseconds from a monotonic clock; wraps like a 32-bit counter.
std::uint32_t timeGetTime();

// Capture mode (frames rendered for files, not for a person) replaces the
// real clocks with simulated ones that move only when told, so the same run
// gives the same frames. After UseSimulatedClock, timeGetTime returns
// start_ms plus everything advanced since, and WallClockNow returns a fixed
// moment (2006-12-07 10:20:30 local time) plus the same amount.
void UseSimulatedClock(std::uint32_t start_ms = 0);
void AdvanceSimulatedClock(std::uint32_t ms);
bool IsClockSimulated();
// Seconds since 1970 (UTC), real or simulated; callers turn it into local
// time with localtime_r.
std::int64_t WallClockNow();

// The seed for the C library's rand(): the current time, unless a fixed seed
// was set (capture mode, --seed).
void SetFixedRandomSeed(unsigned seed);
unsigned RandomSeedFromTime();

// The folder that holds the screensaver programs and the manager, without a
// trailing '/': $SCREENSAVER_SYSTEM_DIR when set, else the folder of the
// running executable.
std::string SystemDirectory();
// The running executable's own path.
std::string ExecutablePath();

// A started child process.
struct Process {
  int pid = -1;
  bool valid() const { return pid > 0; }
};

struct StartOptions {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // argv[1..], passed as they are
  std::string working_directory;       // empty: the caller's
  bool new_session = false;            // detach from our terminal/process group
};

// Starts the program. Returns an invalid Process when it cannot be started
// (missing, not executable, fork failure); the program's own failure to run
// is reported through WaitForProcess's exit code.
Process StartProcess(const StartOptions& options);
// Waits for the process to end; returns its exit status (128 + signal number
// when killed) or -1 when it cannot be waited for. poll_ms > 0 wakes up that
// often to call on_poll (the manager checks once a second).
int WaitForProcess(Process process, int poll_ms = 0,
                   const std::function<void()>& on_poll = {});
// Whether the process is still running (not yet waited for).
bool IsProcessRunning(Process process);

// Gives the calling thread the lowest nice value (19), for work done ahead
// of time that must not take the processors from the threads drawing
// frames. It still gets a small share when every processor is busy, so a
// thread that ends up waiting for its result is not stalled for long (an
// idle-only thread could wait forever on a loaded machine). Other threads
// keep theirs.
void LowerThreadPriority();

// Opens an http(s) URL or a local file with the desktop's opener
// (xdg-open), without waiting. Any other scheme is refused (returns false).
bool OpenUrl(const std::string& url_or_path);

// An X window number as screen saver daemons pass it: decimal or
// 0x-hexadecimal (a leading 0 is not octal); 0 when the text is not wholly
// such a number.
std::uint64_t ParseWindowNumber(std::string_view text);

// A new, empty, uniquely named file in the temporary folder
// ($TMPDIR or /tmp) whose name ends in suffix; empty on failure.
std::string CreateTempFile(const std::string& prefix, const std::string& suffix = "");
bool DeleteFile(const std::string& path);

// Message boxes. Flags and results keep the values the programs use.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal message box. Texts are UTF-8. With no display, or when
// $SCREENSAVER_NO_DIALOGS is set (tests), the caption and text go to
// standard error as one line "caption: text" and the result is IDOK (or IDNO
// for a yes/no box). A program with its own toolkit (the manager's wx) may
// install a handler that shows the box instead.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);
using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Boxes asked for on other threads. A toolkit draws windows on one thread
// only (the interface thread), so that thread may register a dispatcher: a
// function that queues a task to run soon on the interface thread and
// returns at once, true when it was queued, false when it cannot be (the
// interface is shutting down). With wx:
//
//   platform::system::SetInterfaceDispatcher([](std::function<void()> task) {
//     if (!wxTheApp) return false;
//     wxTheApp->CallAfter(std::move(task));
//     return true;
//   });
//
// The calling thread becomes the interface thread. From then on MessageBox
// called on any other thread queues the box (handler, dialog or line as
// above) to the interface thread and waits for its result; on the interface
// thread it shows the box at once. When the task cannot be queued, or is
// dropped without running, the box becomes the line on standard error
// (IDOK, or IDNO for yes/no) and the waiting thread goes on. The interface
// thread must therefore never block waiting for a thread that may show a
// box. An empty dispatcher removes it (before the interface thread ends);
// with none registered every box is shown on the thread that asks.
using InterfaceDispatcher = std::function<bool(std::function<void()> task)>;
void SetInterfaceDispatcher(InterfaceDispatcher dispatcher);

}  // namespace platform::system
