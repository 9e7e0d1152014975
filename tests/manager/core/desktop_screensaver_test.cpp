// The manager as the desktop's screen saver: editing ~/.xscreensaver, the
// switches of a daemon's hack, and the answer without xscreensaver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "manager/core/desktop_screensaver.h"
#include "manager/core/hack_mode.h"
#include "manager/core/screensaver_process.h"
#include "manager/core/xscreensaver_settings.h"
#include "manager_fixture.h"
#include "platform/registry/registry.h"

namespace {
using namespace manager_test;
namespace xss = manager::xscreensaver;

// The fields are the label written into the list, the command, and the program names counted as
// the manager: the full path and the bare name.
const xss::HackToRun kManager{"Screensaver Manager", "/opt/s/saver-manager -root",
                              {"/opt/s/saver-manager", "saver-manager"}};

// As xscreensaver-settings writes it: tabs, a disabled GL entry, an entry
// whose command goes on on the next line, and the blank line that ends the
// list.
const char* const kWritten =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\trandom\n"
    "selected:\t-1\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "  \"Long one\"\t\t\txmatrix --root \\\n"
    "\t\t\t\t  --density 50\t\t\t    \\n\\\n"
    "\n"
    "pointerHysteresis: 10\n";

// The list has three entries because the blank line ends it, so pointerHysteresis is not one. A
// leading "- " marks an entry as disabled. A quoted label precedes the program, and a trailing
// backslash carries the command onto the next line. Without a programs key ReadPrograms returns no
// value.
TEST(XScreensaverSettingsTest, ReadsEveryKindOfEntry) {
  auto entries = xss::ReadPrograms(kWritten);
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].program, "maze");
  EXPECT_TRUE((*entries)[0].enabled);
  EXPECT_EQ((*entries)[1].program, "superquadrics");
  EXPECT_FALSE((*entries)[1].enabled);
  EXPECT_EQ((*entries)[2].label, "Long one");
  EXPECT_EQ((*entries)[2].program, "xmatrix");
  EXPECT_NE((*entries)[2].command.find("--density 50"), std::string::npos);
  EXPECT_EQ(xss::ReadValue(kWritten, "mode"), "random");
  EXPECT_FALSE(xss::ReadPrograms("mode: one\n").has_value());
}

// Each case: the file before, and exactly the file after.
TEST(XScreensaverSettingsTest, RunOnlyChangesTheListAndTheChoiceAlone) {
  struct Case {
    const char* what;
    std::string before, after;
  };
  const std::string tail = "\n" "pointerHysteresis: 10\n";
  // Traced through the rows: with maze, superquadrics and "Long one" at 0 to 2, the appended
  // manager is at 3, so disabled entries still count. A disabled "M" entry is matched by its bare
  // name, loses its "- " and becomes selected 1. A missing mode or selected line is added with
  // tabs. A last line without a backslash gets one before the manager is appended.
  const Case cases[] = {
      {"added before the blank line that ends the list", kWritten,
       "# XScreenSaver Preferences File\n"
       "timeout:\t0:10:00\n"
       "mode:\t\tone\n"
       "selected:\t3\n"
       "\n"
       "programs:\t\t\t\t\t\t\t\t      \\\n"
       "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
       "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
       "  \"Long one\"\t\t\txmatrix --root \\\n"
       "\t\t\t\t  --density 50\t\t\t    \\n\\\n"
       "\t\t\t\t\"Screensaver Manager\" /opt/s/saver-manager -root \\n\\\n" +
           tail},
      {"a disabled entry of the manager is enabled and chosen in place",
       "mode: blank\nprograms: \\\n  maze -root \\n\\\n- \"M\" saver-manager -root \\n\\\n  xflame -root \\n\\\n\n",
       "mode: one\nselected:\t\t1\nprograms: \\\n  maze -root \\n\\\n  \"M\" saver-manager -root \\n\\\n  xflame -root "
       "\\n\\\n\n"},
      {"a list whose last line ends it", "programs: \\\n  maze -root \\n\\\n  xflame -root \\n\nlock: True",
       "mode:\t\tone\nselected:\t\t2\nprograms: \\\n  maze -root \\n\\\n  xflame -root \\n\\\n\t\t\t\t\"Screensaver "
       "Manager\" /opt/s/saver-manager -root \\n\nlock: True"},
      {"a one-line list", "selected: 0\nprograms: maze -root\n",
       "selected: 1\nmode:\t\tone\nprograms: maze -root \\n\\\n\t\t\t\t\"Screensaver Manager\" /opt/s/saver-manager "
       "-root \\n\n"},
  };
  for (const Case& c : cases) {
    // The empty third argument leaves no daemon list to fall back on; every row here has its own
    // list.
    const std::string after = xss::RunOnly(c.before, kManager, "");
    EXPECT_EQ(after, c.after) << c.what;
    EXPECT_TRUE(xss::RunsOnly(after, kManager.programs)) << c.what;
    // Running RunOnly on its own output must give the same text back.
    EXPECT_EQ(xss::RunOnly(after, kManager, ""), after) << c.what << ": a second time changes nothing";
  }
  // RunsOnly fails on mode random, on selected 7 in a list of one entry, and on a disabled entry.
  EXPECT_FALSE(xss::RunsOnly(kWritten, kManager.programs));
  EXPECT_FALSE(xss::RunsOnly("mode: one\nselected: 7\nprograms: saver-manager -root\n", kManager.programs));
  EXPECT_FALSE(xss::RunsOnly("mode: one\nselected: 0\nprograms: - saver-manager -root\n", kManager.programs));
}

// ProgramsResource keeps only the programs resource and drops the leading '*' and the other
// resources. When the file has no list, RunOnly appends that list with the manager added after it.
TEST(XScreensaverSettingsTest, WithoutAListTheDaemonsOwnListIsKept) {
  const std::string defaults = xss::ProgramsResource(
      "*mode: random\n*programs:\t\\\n\t\tmaze --root\t\\n\\\n- GL:\t\tsuperquadrics --root\t\\n\n*lock: False\n");
  EXPECT_EQ(defaults, "programs:\t\\\n\t\tmaze --root\t\\n\\\n- GL:\t\tsuperquadrics --root\t\\n\n");
  for (const std::string& before : {std::string(), std::string("lock: False\n")}) {
    const std::string after = xss::RunOnly(before, kManager, defaults);
    auto entries = xss::ReadPrograms(after);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u) << after;
    EXPECT_EQ((*entries)[0].program, "maze");
    EXPECT_EQ((*entries)[2].program, "/opt/s/saver-manager");
    EXPECT_TRUE(xss::RunsOnly(after, kManager.programs)) << after;
    EXPECT_EQ(after.rfind(before, 0), 0u) << "the old lines stay first";
  }
}

// "/s" is no hack run. With -root, the window id passed in is written as hex, so decimal 4194311
// becomes 0x400007. An explicit --window-id wins over it and is lowercased, and "=12" becomes 0xc.
// Without a window id -root stays as it is. A missing value or an unreadable id yields an error.
TEST(HackModeTest, DaemonSwitchesBecomeTheSaversWindow) {
  struct Case {
    std::vector<std::string> arguments;
    const char* env;
    std::vector<std::string> switches;  // empty: not a hack run
    bool error;
  };
  const Case cases[] = {
      {{"/s"}, "0x400007", {}, false},
      {{"-root"}, "0x400007", {"-window-id", "0x400007"}, false},
      {{"--root"}, "4194311", {"-window-id", "0x400007"}, false},
      {{"-root"}, nullptr, {"-root"}, false},
      {{"--root", "--window-id", "0x2A00003"}, "99", {"-window-id", "0x2a00003"}, false},
      {{"-window-id=12"}, nullptr, {"-window-id", "0xc"}, false},
      {{"-window-id"}, nullptr, {}, true},
      {{"--root"}, "not-a-window", {}, true},
  };
  for (const Case& c : cases) {
    auto hack = manager::ReadHackSwitches(c.arguments, c.env);
    const std::string what = c.arguments[0];
    // An empty switch list without an error means no value is expected at all.
    if (c.switches.empty() && !c.error) {
      EXPECT_FALSE(hack.has_value()) << what;
      continue;
    }
    ASSERT_TRUE(hack.has_value()) << what;
    EXPECT_EQ(hack->saver_switches, c.switches) << what;
    EXPECT_EQ(!hack->error.empty(), c.error) << what;
  }
}

// PATH holds only a folder with an empty executable named xscreensaver, so the daemon counts as
// installed. The registry key Control Panel\Desktop exists before each test. TearDown restores
// PATH.
class DesktopTest : public ManagerFolders {
 protected:
  void SetUp() override {
    ManagerFolders::SetUp();
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    // A stand-in daemon on the PATH: "installed" without depending on the
    // machine.
    std::filesystem::create_directories(root_ + "/bin");
    WriteText(root_ + "/bin/xscreensaver", "#!/bin/sh\n");
    chmod((root_ + "/bin/xscreensaver").c_str(), 0755);
    setenv("PATH", (root_ + "/bin").c_str(), 1);
    platform::registry::HKEY key = nullptr;
    platform::registry::RegCreateKey(platform::registry::HKEY_CURRENT_USER, "Control Panel\\Desktop", &key);
    platform::registry::RegCloseKey(key);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    ManagerFolders::TearDown();
  }
  std::string saved_path_;
  const std::string manager_ = "/opt/s/saver-manager";
};

// The original file is copied to the backup path. The settings file then holds exactly what
// RunOnly makes with both names of the manager. It keeps mode 0600, and no .saver-manager-new file
// is left behind.
TEST_F(DesktopTest, SettingTheManagerEditsXScreensaverWithABackup) {
  const std::string settings = manager::XScreensaverSettingsPath();
  ASSERT_EQ(settings, home_ + "/.xscreensaver");
  WriteText(settings, kWritten);
  chmod(settings.c_str(), 0600);
  EXPECT_FALSE(manager::IsManagerSystemScreensaver(manager_));

  std::string message;
  EXPECT_TRUE(manager::SetManagerAsSystemScreensaver(manager_, &message)) << message;
  EXPECT_NE(message.find("xscreensaver now runs"), std::string::npos) << message;
  EXPECT_TRUE(manager::IsManagerSystemScreensaver(manager_));
  EXPECT_EQ(ReadText(manager::XScreensaverBackupPath()), kWritten);
  EXPECT_EQ(ReadText(settings), xss::RunOnly(kWritten, {"Screensaver Manager", "/opt/s/saver-manager -root",
                                                        {manager_, "saver-manager"}}, ""));
  struct stat info {};
  ASSERT_EQ(stat(settings.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file keeps its permissions";
  EXPECT_FALSE(std::filesystem::exists(settings + ".saver-manager-new"));

  // The user picks another screensaver in xscreensaver's dialog.
  WriteText(settings, kWritten);
  EXPECT_FALSE(manager::IsManagerSystemScreensaver(manager_));
}

TEST_F(DesktopTest, WithoutXScreensaverTheAnswerSaysWhatToDo) {
  // With PATH pointing at a folder that does not exist, xscreensaver cannot be found. The message
  // suggests starting the manager with "/s" through xss-lock, and no settings file is created.
  setenv("PATH", (root_ + "/nothing").c_str(), 1);
  std::string message;
  EXPECT_FALSE(manager::SetManagerAsSystemScreensaver(manager_, &message));
  EXPECT_NE(message.find("xss-lock -- /opt/s/saver-manager /s"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(manager::XScreensaverSettingsPath()));
  // The registry value is written as always, and is all there is to ask.
  EXPECT_TRUE(manager::IsManagerSystemScreensaver(manager_));
}

TEST_F(DesktopTest, NoBackupNoChange) {
  const std::string settings = manager::XScreensaverSettingsPath();
  WriteText(settings, kWritten);
  // A folder at the backup path makes the backup fail. The message says "unchanged", the settings
  // file keeps its text, and the manager is not reported as chosen.
  std::filesystem::create_directories(manager::XScreensaverBackupPath());  // cannot be replaced by a file
  std::string message;
  EXPECT_FALSE(manager::SetManagerAsSystemScreensaver(manager_, &message));
  EXPECT_NE(message.find("unchanged"), std::string::npos) << message;
  EXPECT_EQ(ReadText(settings), kWritten);
  EXPECT_FALSE(manager::IsManagerSystemScreensaver(manager_));
}

}  // namespace
