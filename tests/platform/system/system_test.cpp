/*
 * Tests the POSIX system layer. It covers a real and a simulated 32-bit millisecond clock with
 * wall time and seeds, paths, temp files, starting and waiting on processes, and per-thread
 * priority. It also covers opening addresses through an opener program named by
 * SCREENSAVER_URL_OPENER, and message boxes that fall back to one line on standard error or go
 * through an installed handler and an interface dispatcher. Many tests change process-wide state,
 * such as environment variables, the simulated clock, the fixed seed and the handlers. Several set
 * it back afterwards, and the message box tests leave SCREENSAVER_NO_DIALOGS set when they finish.
 */
#include "platform/system/system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using namespace platform::system;
namespace fs = std::filesystem;

namespace {

// Makes a unique folder under the system temp folder and deletes it with everything inside when
// destroyed. path() is empty if mkdtemp failed.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "system-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing, even when path_ is empty or
    // already removed.
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Gives the whole file as text, or an empty string when the file cannot be opened, which lets
// Recorded poll before the opener has written anything.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Clock, RealClockMovesWithTime) {
  std::uint32_t before = timeGetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::uint32_t elapsed = timeGetTime() - before;  // unsigned: right across a wrap
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 5000u);
  // The wall clock is checked against time() with 2 seconds of slack.
  EXPECT_NEAR(static_cast<double>(WallClockNow()), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(Clock, SimulatedClockMovesOnlyWhenTold) {
  // 0xFFFFFF00 sits 256 ms before the 32-bit counter wraps, so advancing by 0x100 lands exactly on
  // 0.
  UseSimulatedClock(0xFFFFFF00u);
  EXPECT_TRUE(IsClockSimulated());
  EXPECT_EQ(timeGetTime(), 0xFFFFFF00u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(timeGetTime(), 0xFFFFFF00u);
  AdvanceSimulatedClock(0x100);
  EXPECT_EQ(timeGetTime(), 0u) << "wraps like a 32-bit counter";
  AdvanceSimulatedClock(2500);

  std::time_t wall = static_cast<std::time_t>(WallClockNow());
  std::tm local{};
  localtime_r(&wall, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  EXPECT_STREQ(text, "2006-12-07 10:20:32");  // fixed start + 2.756 s
}

TEST(Clock, FixedSeed) {
  // Until a fixed seed is set, the seed follows the current time. After SetFixedRandomSeed, it
  // returns that value.
  EXPECT_NEAR(static_cast<double>(RandomSeedFromTime()), static_cast<double>(std::time(nullptr)), 2.0);
  SetFixedRandomSeed(1234);
  EXPECT_EQ(RandomSeedFromTime(), 1234u);
}

TEST(Paths, SystemDirectory) {
  std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::equivalent(exe, "/proc/self/exe"));
  unsetenv("SCREENSAVER_SYSTEM_DIR");
  // Without SCREENSAVER_SYSTEM_DIR, the result is the executable's own folder. With it set,
  // trailing slashes are dropped, so "/opt/savers//" gives "/opt/savers".
  EXPECT_EQ(SystemDirectory(), fs::path(exe).parent_path().string());
  setenv("SCREENSAVER_SYSTEM_DIR", "/opt/savers//", 1);
  EXPECT_EQ(SystemDirectory(), "/opt/savers");
  unsetenv("SCREENSAVER_SYSTEM_DIR");
}

TEST(TempFiles, UniqueNamedAndDeletable) {
  TempFolder folder;
  setenv("TMPDIR", folder.path().c_str(), 1);
  // Files are made in TMPDIR, and each name starts with the prefix and ends with the suffix. Two
  // calls give different names.
  std::string first = CreateTempFile("download-", ".exe");
  std::string second = CreateTempFile("download-", ".exe");
  unsetenv("TMPDIR");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::path(first).parent_path(), fs::path(folder.path()));
  EXPECT_EQ(fs::path(first).filename().string().rfind("download-", 0), 0u);
  EXPECT_EQ(fs::path(first).extension(), ".exe");
  EXPECT_EQ(fs::file_size(first), 0u);
  EXPECT_TRUE(DeleteFile(first));
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(DeleteFile(first));
  // A prefix that climbs out with "../" is refused with an empty name rather than creating a file
  // elsewhere.
  EXPECT_EQ(CreateTempFile("../escape"), "");
}

TEST(Processes, WorkingDirectoryArgumentsAndExitStatus) {
  TempFolder folder;
  StartOptions options;
  options.program = "/bin/sh";
  // Arguments reach the program untouched: blanks, quotes, empty ones.
  options.arguments = {"-c", "pwd > out.txt; for a in \"$@\"; do echo \"[$a]\" >> out.txt; done; exit 7",
                       "sh", "two words", "\"quoted\"", ""};
  options.working_directory = folder.path();
  Process process = StartProcess(options);
  ASSERT_TRUE(process.valid());
  // WaitForProcess gives the exit code, 7 here.
  EXPECT_EQ(WaitForProcess(process), 7);
  // pwd shows that the working directory was applied. canonical resolves any symbolic links in the
  // temp path before comparing.
  EXPECT_EQ(ReadFile(folder.path() + "/out.txt"),
            fs::canonical(folder.path()).string() + "\n[two words]\n[\"quoted\"]\n[]\n");
}

TEST(Processes, FailuresToStart) {
  TempFolder folder;
  std::string not_executable = folder.path() + "/plain.txt";
  std::ofstream(not_executable) << "text";
  struct Case {
    std::string program;
    std::string working_directory;
  };
  // The program is missing, not executable, given a working folder that does not exist, or empty.
  // Each one gives an invalid Process, and waiting on it gives -1.
  const Case cases[] = {
      {folder.path() + "/missing", ""},
      {not_executable, ""},
      {"/bin/true", folder.path() + "/no-such-folder"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " in " + c.working_directory);
    StartOptions options;
    options.program = c.program;
    options.working_directory = c.working_directory;
    Process process = StartProcess(options);
    EXPECT_FALSE(process.valid());
    EXPECT_EQ(WaitForProcess(process), -1);
  }
}

TEST(Processes, PollingWaitAndRunningState) {
  StartOptions options;
  options.program = "/bin/sleep";
  options.arguments = {"1"};
  Process process = StartProcess(options);
  ASSERT_TRUE(process.valid());
  EXPECT_TRUE(IsProcessRunning(process));
  int polls = 0;
  auto start = std::chrono::steady_clock::now();
  // The callback runs between polls every 100 ms until sleep 1 exits with status 0.
  EXPECT_EQ(WaitForProcess(process, 100, [&] { ++polls; }), 0);
  auto waited_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Once per 100 ms of waiting: at least at 100, 200 and 300 ms, with most of
  // a second to spare for a waiter that a busy machine wakes late.
  EXPECT_GE(polls, 3);
  // If the wait took 1050 ms, for example, at most 11 polls are allowed.
  EXPECT_LE(polls, waited_ms / 100 + 1);

  // An ended process is not running, and asking does not take its status.
  options.program = "/bin/sh";
  options.arguments = {"-c", "exit 3"};
  process = StartProcess(options);
  ASSERT_TRUE(process.valid());
  // Polls up to 500 times every 5 ms, which is 2.5 s, for the shell to exit. The later
  // WaitForProcess still gets 3, so IsProcessRunning does not reap the child.
  for (int i = 0; i < 500 && IsProcessRunning(process); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(IsProcessRunning(process));
  EXPECT_EQ(WaitForProcess(process), 3);
}

TEST(Processes, KilledProcessReportsTheSignal) {
  StartOptions options;
  options.program = "sleep";  // found on PATH
  options.arguments = {"30"};
  options.new_session = true;
  Process process = StartProcess(options);
  ASSERT_TRUE(process.valid());
  EXPECT_EQ(getsid(process.pid), process.pid) << "leads its own session";
  kill(process.pid, SIGTERM);
  // A child killed by a signal reports 128 plus the signal number, as a shell does, so SIGTERM (15
  // on Linux) gives 143.
  EXPECT_EQ(WaitForProcess(process), 128 + SIGTERM);
}

// Only the calling thread gives way: the frames' threads keep their share.
TEST(Processes, LowerThreadPriorityTouchesOnlyTheCallingThread) {
  const auto thread_nice = [] {
    // On Linux, getpriority with a thread id reads that one thread's nice value.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  };
  const int before = thread_nice();
  int worker_before = 0, worker_after = 0;
  std::thread worker([&] {
    worker_before = thread_nice();
    LowerThreadPriority();
    worker_after = thread_nice();
  });
  worker.join();
  EXPECT_EQ(worker_before, before);
  // 19 is the lowest priority nice allows. The main thread's value is checked again to show that
  // it was left unchanged.
  EXPECT_EQ(worker_after, 19);
  EXPECT_EQ(thread_nice(), before);
}

TEST(Processes, ChildGetsDefaultSignalHandling) {
  // A parent that ignores SIGTERM (as a host might) must not pass that on.
  signal(SIGTERM, SIG_IGN);
  StartOptions options;
  options.program = "/bin/sleep";
  options.arguments = {"30"};
  Process process = StartProcess(options);
  signal(SIGTERM, SIG_DFL);
  ASSERT_TRUE(process.valid());
  kill(process.pid, SIGTERM);
  EXPECT_EQ(WaitForProcess(process), 128 + SIGTERM);
}

// Each test gets a shell opener that appends its first argument as one line to opened.txt, made
// executable with owner_all, plus an HTML document whose name has a blank in it.
class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    record_ = folder_.path() + "/opened.txt";
    opener_ = folder_.path() + "/opener.sh";
    std::ofstream(opener_) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record_ << "'\n";
    fs::permissions(opener_, fs::perms::owner_all);
    setenv("SCREENSAVER_URL_OPENER", opener_.c_str(), 1);
    document_ = folder_.path() + "/help page.html";
    std::ofstream(document_) << "<html></html>";
  }
  void TearDown() override { unsetenv("SCREENSAVER_URL_OPENER"); }

  // Waits until the opener has recorded `lines` lines.
  std::string Recorded(std::size_t lines) {
    std::string text;
    for (int i = 0; i < 400; ++i) {
      text = ReadFile(record_);
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }

  TempFolder folder_;
  std::string record_;
  std::string opener_;
  std::string document_;
};

TEST_F(OpenUrlTest, OpensWebAddressesAndExistingLocalFilesOnly) {
  const std::string folder_url = "file://" + folder_.path();
  struct Case {
    std::string target;
    bool opened;
  };
  // Accepted are http and https in any case, existing local files as paths, and file URLs whose
  // %20 decodes to an existing file, with or without localhost. Refused are other schemes, an
  // empty host, line breaks, blanks, $, backticks, double quotes, text that looks like an option,
  // relative paths, missing files, folders, a broken percent escape and the empty string. Single
  // quotes and parentheses in a query are accepted.
  const Case cases[] = {
      {"http://www.example.com/manager/", true},
      {"HTTPS://www.example.com/a?b=c&d=e", true},
      {document_, true},
      {"file://" + folder_.path() + "/help%20page.html", true},
      {"file://localhost" + folder_.path() + "/help%20page.html", true},
      {"ftp://www.example.com/file", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"smb://server/share", false},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"http://host/\nsecond line", false},
      {"http://host/a b", false},
      {"https://host/$(id)`id`", false},
      {"https://host/\"quoted\"", false},
      {"https://host/p?q=%20&r='x'(y)", true},
      {"--help", false},
      {"relative/help.html", false},
      {folder_.path() + "/missing.html", false},
      {folder_.path(), false},  // a folder is no document
      {"file://" + folder_.path() + "/missing.html", false},
      {"file://" + folder_.path() + "/help%2", false},
      {"", false},
  };
  // A multiset compares the records regardless of order, while still counting duplicates.
  std::multiset<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(OpenUrl(c.target), c.opened) << c.target;
    if (c.opened) expected.insert(c.target);
  }
  // Openers run side by side, so they may record in any order.
  std::multiset<std::string> recorded;
  std::istringstream lines(Recorded(expected.size()));
  for (std::string line; std::getline(lines, line);) recorded.insert(line);
  EXPECT_EQ(recorded, expected);
}

TEST_F(OpenUrlTest, MissingOpenerFails) {
  setenv("SCREENSAVER_URL_OPENER", (folder_.path() + "/no-opener").c_str(), 1);
  // When the opener named by the variable does not exist, OpenUrl reports failure.
  EXPECT_FALSE(OpenUrl("https://www.example.com/"));
}

TEST(MessageBoxes, WithoutDisplayOneLineOnStandardError) {
  struct Case {
    unsigned flags;
    int result;
  };
  // With no dialog, OK and OK-Cancel boxes answer IDOK, and Yes-No boxes answer IDNO.
  const Case cases[] = {{MB_OK | MB_ICONSTOP, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDNO}};
  // Dialogs switched off (tests), and no display at all.
  for (bool switched_off : {true, false}) {
    if (switched_off) {
      setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
    } else {
      unsetenv("SCREENSAVER_NO_DIALOGS");
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
    }
    for (const Case& c : cases) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(MessageBox("Line one\nline two", "Halvorn Screensaver Manager", c.flags), c.result);
      // The line is "caption: text", with the text's line break turned into a blank.
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "Halvorn Screensaver Manager: Line one line two\n");
    }
  }
  // Leaves dialogs switched off for the tests that follow.
  setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
}

TEST(MessageBoxes, InstalledHandlerDecides) {
  std::string seen;
  // The handler gets the text, the caption and the flags. Its answer is returned as is, and
  // nothing is written to standard error.
  SetMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned flags) {
    seen = caption + "|" + text + "|" + std::to_string(flags);
    return IDYES;
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox("Update now?", "Web update", MB_YESNO), IDYES);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // MB_YESNO has the value 4, which is why the record ends with "|4".
  EXPECT_EQ(seen, "Web update|Update now?|4");
  SetMessageBoxHandler(nullptr);
  setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
  testing::internal::CaptureStderr();
  // After the handler is cleared, the standard-error fallback answers again, with IDNO for a
  // Yes-No box.
  EXPECT_EQ(MessageBox("Again?", "Web update", MB_YESNO), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Web update: Again?\n");
}

// A stand-in for the toolkit's event queue on the interface thread.
class TaskQueue {
 public:
  bool Post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    return true;
  }
  // Runs queued tasks on this thread until done() holds.
  void RunUntil(const std::function<bool()>& done) {
    while (!done()) {
      std::vector<std::function<void()>> ready;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes every pending task under the lock and runs it outside, so a task can post again
        // without deadlock.
        ready.swap(tasks_);
      }
      for (auto& task : ready) task();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Throws away pending tasks without running them.
  void Drop() {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

TEST(MessageBoxes, WorkerBoxesRunOnTheInterfaceThread) {
  std::thread::id shown_on;
  SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) {
    shown_on = std::this_thread::get_id();
    return IDYES;
  });
  // Without a dispatcher, where it is asked for.
  std::thread::id worker_id;
  std::thread([&] {
    worker_id = std::this_thread::get_id();
    MessageBox("t", "c", MB_YESNO);
  }).join();
  // With no dispatcher set, the handler runs on the thread that asked for the box.
  EXPECT_EQ(shown_on, worker_id);

  TaskQueue queue;
  SetInterfaceDispatcher([&](std::function<void()> task) { return queue.Post(std::move(task)); });
  std::atomic<int> result{0};
  // The worker's box is posted to the queue and waits there. The main thread runs it inside
  // RunUntil, so the handler sees the main thread's id.
  std::thread worker([&] { result = MessageBox("Cannot create process", "Alert", MB_YESNO); });
  queue.RunUntil([&] { return result.load() != 0; });
  worker.join();
  EXPECT_EQ(result.load(), IDYES);
  EXPECT_EQ(shown_on, std::this_thread::get_id());
  // On the interface thread itself, at once.
  shown_on = {};
  EXPECT_EQ(MessageBox("t", "c", MB_OK), IDYES);
  EXPECT_EQ(shown_on, std::this_thread::get_id());

  // A dropped task (the interface closing) lets the worker go on.
  SetMessageBoxHandler(nullptr);
  setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
  testing::internal::CaptureStderr();
  result = 0;
  std::thread dropped([&] { result = MessageBox("Gone?", "Alert", MB_YESNO); });
  // Keeps dropping the posted task until the worker returns. A task destroyed without running must
  // still release the worker, which then answers through the standard-error fallback with IDNO.
  while (result.load() == 0) {
    queue.Drop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  dropped.join();
  EXPECT_EQ(result.load(), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Alert: Gone?\n");
  // Clears the dispatcher so later tests show boxes on the calling thread again.
  SetInterfaceDispatcher(nullptr);
}

}  // namespace
