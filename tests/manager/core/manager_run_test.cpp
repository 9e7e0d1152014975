// saver-manager as a whole program: start-up, modes and Run mode, with a
// private install folder, registry file and system directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

#include "manager/core/configuration_document.h"
#include "manager/core/registry_path.h"
#include "manager/core/window_lock.h"
#include "manager_fixture.h"
#include "platform/system/system.h"

namespace {
using namespace manager_test;
namespace sys = platform::system;

// Appends its own path, working directory and each argument, one per line, to the file named by
// RECORD_FILE, then sleeps SAVER_SLEEP seconds, or 0 if unset; the record shows which program the
// manager started, from where and with what.
const char* const kRecordingSaver =
    "#!/bin/sh\n"
    "{ echo \"program=$0\"; echo \"cwd=$(pwd)\"; for a in \"$@\"; do echo \"arg=$a\"; done; } >> \"$RECORD_FILE\"\n"
    "sleep \"${SAVER_SLEEP:-0}\"\n";

// The key that WriteManagerRegistry creates; InstallPath and IsLockedPreview are read and written
// below it.
const std::string kManagerKey = "HKLM\\SOFTWARE\\Halvorn Software\\Screensaver Manager";

class ManagerRunTest : public ManagerFolders {
 protected:
  void SetUp() override {
    ManagerFolders::SetUp();
    record_ = root_ + "/record.txt";
    stderr_ = root_ + "/stderr.txt";
    setenv("RECORD_FILE", record_.c_str(), 1);
    // Without DISPLAY or WAYLAND_DISPLAY, modes that need a window fail with a message instead of
    // opening one, which the mode cases expect.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* name : {"P", "Q"}) {
      InstallProgram(name, kRecordingSaver);
      AddScreenshot(std::string(name) + ".jpg");
    }
    // Points InstallPath at install_, so the started manager finds this test's configuration.
    WriteManagerRegistry(install_);
  }
  void TearDown() override {
    unsetenv("RECORD_FILE");
    ManagerFolders::TearDown();
  }

  // Runs saver-manager with the arguments; its standard error goes to
  // stderr_. Returns the exit status.
  int RunManager(std::vector<std::string> arguments) {
    sys::Process process = StartManager(std::move(arguments));
    return sys::WaitForProcess(process);
  }
  sys::Process StartManager(std::vector<std::string> arguments) {
    // The shell truncates stderr_ on each start and sends standard error there, then exec runs the
    // manager with $0 as its path and $@ as its arguments.
    std::string command = "exec \"$0\" \"$@\" 2>\"" + stderr_ + "\"";
    std::vector<std::string> args = {"-c", command, SAVER_MANAGER_PATH};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return sys::StartProcess({"/bin/sh", args, "", false});
  }
  std::string Stderr() const { return ReadText(stderr_); }

  std::string record_, stderr_;
};

TEST_F(ManagerRunTest, RunModeShowsCurrentFromTheSystemDirectoryAndSaves) {
  WriteConfig(ConfigXml(EntryXml("P", "1") + EntryXml("Q", "2"), "P"));
  ASSERT_EQ(RunManager({"/s"}), 0) << Stderr();
  // The saver was started by full path from system_, with system_ as working directory, and /s
  // became -s.
  EXPECT_EQ(ReadText(record_), "program=" + system_ + "/P\ncwd=" + system_ + "\narg=-s\n");
  // n = 1: the run moved Current on, and that was saved.
  manager::ConfigurationDocument saved;
  saved.Load(install_);
  ASSERT_TRUE(saved.Validate()) << saved.lastError;
  EXPECT_EQ(saved.CurrentIdent(), "Q");
  // One start line in the log, nothing else.
  std::string log = ReadText(install_ + "error.log");
  int day = 0, month = 0, year = 0, hour = -1, minute = -1, second = -1, used = 0;
  // %n stores how many characters the date, time and colon took and is not counted in the result,
  // so 6 means that all six numbers were read.
  ASSERT_EQ(std::sscanf(log.c_str(), "%d.%d.%d %d:%d:%d :%n", &day, &month, &year, &hour, &minute, &second, &used), 6)
      << log;
  // Only a newline may follow that prefix, so the start line carries no message.
  EXPECT_EQ(log.substr(static_cast<std::size_t>(used)), "\n") << log;
  // Numbers without leading zeros.
  std::string plain = std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year) + " " +
                      std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) + " :\n";
  // Printing the parsed numbers again gives the same text only if the log wrote none with leading
  // zeros, for example 7 and not 07.
  EXPECT_EQ(log, plain);
  EXPECT_EQ(manager::ReadRegistryDword(kManagerKey + "\\IsLockedPreview"), 0u);
}

TEST_F(ManagerRunTest, ThreeRunsWithTwoRunsEachFollowTheCycle) {
  CyclingXml two;
  // With n 2 each entry is shown for two runs: the runs show P, P, Q, and the Current saved after
  // them is P, Q, Q.
  two.n = "2";
  WriteConfig(ConfigXml(EntryXml("P", "1") + EntryXml("Q", "2"), "P", two));
  std::vector<std::string> currents;
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(RunManager({"/s"}), 0) << Stderr();
    manager::ConfigurationDocument saved;
    saved.Load(install_);
    ASSERT_TRUE(saved.Validate()) << saved.lastError;
    currents.push_back(saved.CurrentIdent());
  }
  EXPECT_THAT(currents, testing::ElementsAre("P", "Q", "Q"));
  std::string record = ReadText(record_);
  EXPECT_EQ(record, "program=" + system_ + "/P\ncwd=" + system_ + "\narg=-s\n" + "program=" + system_ + "/P\ncwd=" +
                        system_ + "\narg=-s\n" + "program=" + system_ + "/Q\ncwd=" + system_ + "\narg=-s\n");
}

TEST_F(ManagerRunTest, ManagerLivesAsLongAsTheScreensaver) {
  WriteConfig(ConfigXml(EntryXml("P", "1"), "P"));
  // The saver now sleeps 2 seconds, so a manager that waits for it lives at least that long; the
  // upper bound fails a manager that lingers well past the saver.
  setenv("SAVER_SLEEP", "2", 1);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunManager({"-S"}), 0);
  unsetenv("SAVER_SLEEP");
  auto lived = std::chrono::steady_clock::now() - started;
  EXPECT_GE(lived, std::chrono::seconds(2));
  EXPECT_LT(lived, std::chrono::seconds(6));
}

TEST_F(ManagerRunTest, EndingTheManagerEndsTheScreensaverAndStillSaves) {
  WriteConfig(ConfigXml(EntryXml("P", "1") + EntryXml("Q", "2"), "P"));
  std::filesystem::remove(system_ + "/P");
  // The new P records its own pid, and exec lets sleep keep that pid, so the test can later check
  // whether the screensaver itself is gone.
  InstallProgram("P", "#!/bin/sh\necho $$ > \"$RECORD_FILE\"\nexec sleep 60\n");
  for (int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    std::filesystem::remove(record_);
    // The manager itself, not the shell that redirects its output.
    sys::Process manager = sys::StartProcess({SAVER_MANAGER_PATH, {"/s"}, "", false});
    std::string pid_text;
    // Polls up to 500 times at 10 ms, about 5 seconds, until the saver has written its pid;
    // ReadText gives an empty string while the file is missing.
    for (int i = 0; i < 500 && pid_text.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      pid_text = ReadText(record_);
    }
    ASSERT_FALSE(pid_text.empty()) << "the screensaver did not start";
    pid_t saver = std::stoi(pid_text);
    kill(manager.pid, signal_number);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sys::IsProcessRunning(manager) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(sys::IsProcessRunning(manager)) << "the manager did not end";
    EXPECT_EQ(sys::WaitForProcess(manager), 0);
    // Signal 0 only checks that the process exists; a leftover saver is killed so that it does not
    // outlive the test.
    bool saver_gone = kill(saver, 0) != 0;
    if (!saver_gone) kill(saver, SIGKILL);
    EXPECT_TRUE(saver_gone) << "the screensaver is still running";
    manager::ConfigurationDocument saved;
    saved.Load(install_);
    ASSERT_TRUE(saved.Validate());
    EXPECT_EQ(saved.CurrentIdent(), "Q");  // the run was counted
    // Puts Current back to P, so the second signal starts from the same state as the first.
    saved.SetCurrentIdent("P");
    ASSERT_TRUE(saved.Save(install_));
  }
}

TEST_F(ManagerRunTest, FailedStartIsReportedAndStillCounted) {
  WriteConfig(ConfigXml(EntryXml("P", "1") + EntryXml("Q", "2"), "P"));
  std::filesystem::remove(system_ + "/P");
  std::filesystem::remove(system_ + "/Q");
  InstallProgram("P", "not a program");
  chmod((system_ + "/P").c_str(), 0644);  // present, so installed, but cannot start
  InstallProgram("Q", kRecordingSaver);
  // The failed start still ends with status 0 and moves Current on to Q.
  EXPECT_EQ(RunManager({"/s"}), 0);
  EXPECT_THAT(Stderr(), testing::HasSubstr("Alert: Cannot create process"));
  manager::ConfigurationDocument saved;
  saved.Load(install_);
  ASSERT_TRUE(saved.Validate());
  EXPECT_EQ(saved.CurrentIdent(), "Q");
}

TEST_F(ManagerRunTest, FixedMessagesForMissingInstallPathAndBrokenConfiguration) {
  // Empty InstallPath: nothing is touched.
  manager::WriteRegistryString(kManagerKey + "\\InstallPath", "");
  // With an empty InstallPath the manager exits nonzero with a fixed message before any error.log
  // is written.
  EXPECT_NE(RunManager({"/s"}), 0);
  EXPECT_THAT(Stderr(), testing::HasSubstr(
                            "Halvorn Screensaver Manager: Screensaver Manager Configuration file could not be located. "
                            "Please re-install the manager."));
  EXPECT_FALSE(std::filesystem::exists(install_ + "error.log"));

  WriteManagerRegistry(install_);
  // A Configuration that lacks News and other elements fails validation: the fixed message comes
  // with the validator's own text, and no saver starts.
  WriteConfig("<Configuration><Screensavers LMD=\"x\" version=\"1\"/></Configuration>");
  EXPECT_NE(RunManager({"/s"}), 0);
  EXPECT_THAT(Stderr(), testing::HasSubstr("Screensaver Manager Configuration file has been corrupted. Please "
                                           "un-install the current version of the manager completely and re-install "
                                           "again."));
  EXPECT_THAT(Stderr(), testing::HasSubstr("element `News' is not appeared in `Configuration'"));
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(ManagerRunTest, OtherModesShowTheirBoxAndResetTheLockedPreview) {
  WriteConfig(ConfigXml(EntryXml("P", "1"), "P"));
  struct Case {
    std::vector<std::string> args;
    const char* message;
    int status;
  } cases[] = {
      {{"/t"}, "sm_test: ", 0},
      {{"-A", "12"}, "sm_passwordchange: ", 0},
      // Without a display the window cannot open: said, and a failure.
      {{}, "Halvorn Screensaver Manager: The Screensaver Manager window cannot be shown", 1},
      {{"/c:77"}, "Halvorn Screensaver Manager: The Screensaver Manager window cannot be shown", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The flag is set to 1 before each mode, so reading 0 afterwards shows that the mode reset it.
    manager::WriteRegistryDword(kManagerKey + "\\IsLockedPreview", 1);
    EXPECT_EQ(RunManager(c.args), c.status);
    EXPECT_THAT(Stderr(), testing::HasSubstr(c.message));
    EXPECT_EQ(manager::ReadRegistryDword(kManagerKey + "\\IsLockedPreview"), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(ManagerRunTest, PreviewHonoursTheLockAndReportsAMissingWindow) {
  WriteConfig(ConfigXml(EntryXml("P", "1"), "P"));
  manager::WriteRegistryDword(kManagerKey + "\\IsLockedPreview", 1);
  // While the flag is 1, preview exits 0 at once, prints nothing and leaves the flag set.
  EXPECT_EQ(RunManager({"/p", "1234"}), 0);
  EXPECT_EQ(Stderr(), "");
  EXPECT_EQ(manager::ReadRegistryDword(kManagerKey + "\\IsLockedPreview"), 1u);

  manager::WriteRegistryDword(kManagerKey + "\\IsLockedPreview", 0);
  // Unlocked and given no window to draw into, preview fails with this message.
  EXPECT_NE(RunManager({"/p"}), 0);
  EXPECT_THAT(Stderr(), testing::HasSubstr("ERROR: Cannot create window!"));
}

TEST_F(ManagerRunTest, OpenConfigurationWindowKeepsOtherStartsAway) {
  WriteConfig(ConfigXml(EntryXml("P", "1"), "P"));
  // While this process holds the lock, a Run start only reports it and exits 0, with no saver
  // started and no log written.
  manager::ConfigurationWindowLock window;
  ASSERT_TRUE(window.held());
  EXPECT_EQ(RunManager({"/s"}), 0);
  EXPECT_THAT(Stderr(), testing::HasSubstr("already open"));
  EXPECT_FALSE(std::filesystem::exists(record_));
  EXPECT_FALSE(std::filesystem::exists(install_ + "error.log"));
}

TEST_F(ManagerRunTest, KillingTheManagerDuringSavesNeverLeavesABrokenFile) {
  // A large catalogue so that each save takes a while.
  std::string entries;
  // Orders start at 3, so P and Q keep orders 1 and 2.
  for (int i = 0; i < 3000; ++i) entries += EntryXml("S" + std::to_string(i), std::to_string(i + 3), "true",
                                                     "description=\"" + std::string(200, 'd') + "\"");
  WriteConfig(ConfigXml(EntryXml("P", "1") + EntryXml("Q", "2") + entries, "P"));

  // How long one start takes, to spread the kills over it.
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunManager({"/t"}), 0);
  // The wall time of one start sets the upper end of the random kill moments.
  auto one_start = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

  // The one start measured may have been slowed down by a busy machine, so a
  // share of the kills can come after the manager has ended; rounds go on
  // until enough of them found it still running.
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> moment(0, one_start.count());
  constexpr int kKillsWhileRunning = 30;
  constexpr int kMostRounds = 200;
  int killed_running = 0;
  for (int round = 0; round < kMostRounds && killed_running < kKillsWhileRunning; ++round) {
    SCOPED_TRACE(round);
    sys::Process process = StartManager({"/t"});
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    // Counts the rounds whose manager was still running just before the kill.
    if (sys::IsProcessRunning(process)) ++killed_running;
    kill(process.pid, SIGKILL);
    sys::WaitForProcess(process);
    manager::ConfigurationDocument document;
    // After a kill at any moment, the file on disk must still load and validate.
    ASSERT_TRUE(document.Load(install_)) << document.lastError;
    ASSERT_TRUE(document.Validate()) << document.lastError;
  }
  EXPECT_EQ(killed_running, kKillsWhileRunning) << "the manager had mostly ended before the kill";
}

}  // namespace
