// Starting screensaver programs, the system screensaver setting and
// installed versions.

#include "manager/core/screensaver_process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "manager/core/registry_path.h"
#include "manager_fixture.h"

namespace {
using namespace manager_test;
namespace reg = platform::registry;

// Records its name, working directory and arguments, sleeps, then notes its end.
const char* const kRecordingSaver =
    "#!/bin/sh\n"
    "{ echo \"program=$0\"; echo \"cwd=$(pwd)\"; for a in \"$@\"; do echo \"arg=$a\"; done; } >> \"$RECORD_FILE\"\n"
    "sleep \"${SAVER_SLEEP:-0}\"\n"
    "echo end >> \"$RECORD_FILE\"\n";

// Each test points RECORD_FILE at a file in its own folder, so the recording program writes there.
// TearDown clears that variable and SAVER_SLEEP so no later test inherits them.
class ProcessTest : public ManagerFolders {
 protected:
  void SetUp() override {
    ManagerFolders::SetUp();
    record_ = root_ + "/record.txt";
    setenv("RECORD_FILE", record_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("RECORD_FILE");
    unsetenv("SAVER_SLEEP");
    ManagerFolders::TearDown();
  }
  // A minimal catalogue entry: a fixed ident and the program filename under test.
  TiXmlElement Entry(const std::string& filename) {
    TiXmlElement entry("Screensaver");
    entry.SetAttribute("ident", "x");
    entry.SetAttribute("filename", filename.c_str());
    return entry;
  }
  // Waits up to 10 s for the record to contain text.
  std::string AwaitRecord(const std::string& text) {
    // Polls every 10 ms, up to 1000 times. On timeout it returns what the record holds, so the
    // failing expectation shows the actual text.
    for (int i = 0; i < 1000; ++i) {
      std::string record = ReadText(record_);
      if (record.find(text) != std::string::npos) return record;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadText(record_);
  }
  std::string record_;
};

// The script sleeps one second, so an elapsed time of at least 900 ms shows that Wait returned
// only after the program ended. The record shows the program started from system_, with system_ as
// its working folder and -s as its one argument.
TEST_F(ProcessTest, RunModeStartsTheProgramWithDashSInTheSystemDirectoryAndWaits) {
  InstallProgram("ABC.scr", kRecordingSaver);
  setenv("SAVER_SLEEP", "1", 1);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(manager::StartScreensaverProcess(Entry("ABC.scr"), system_, manager::WaitStyle::Wait), 0);
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(ReadText(record_), "program=" + system_ + "/ABC.scr\ncwd=" + system_ + "\narg=-s\nend\n");
  EXPECT_GE(waited, std::chrono::milliseconds(900));
}

// InWorker returns before the program ends, so the record has to be polled for the end line.
TEST_F(ProcessTest, WorkerStartReturnsAtOnceAndTheProgramStillRuns) {
  InstallProgram("ABC.scr", kRecordingSaver);
  setenv("SAVER_SLEEP", "0.5", 1);
  {
    TiXmlElement entry = Entry("ABC.scr");
    EXPECT_EQ(manager::StartScreensaverProcess(entry, system_, manager::WaitStyle::InWorker), 0);
  }  // the entry is gone; the worker has its own copy
  EXPECT_THAT(AwaitRecord("end"), testing::HasSubstr("arg=-s\nend"));
}

// Configure passes no arguments and keeps the test process's own working folder. The record is
// polled until the end line appears.
TEST_F(ProcessTest, ConfigureStartsWithoutArgumentsInTheCallersFolder) {
  InstallProgram("ABC.scr", kRecordingSaver);
  EXPECT_EQ(manager::ConfigureScreensaver(Entry("ABC.scr"), system_), 0);
  std::string record = AwaitRecord("end");
  EXPECT_THAT(record, testing::HasSubstr("cwd=" + std::filesystem::current_path().string() + "\n"));
  EXPECT_THAT(record, testing::Not(testing::HasSubstr("arg=")));
}

// The names cover a file that is not there, a path leaving system_ through the parent, the parent
// itself and an empty name. For each one, both start functions must return -1 and print the alert.
TEST_F(ProcessTest, MissingOrEscapingProgramIsNeverStarted) {
  // A program one folder up that would record itself if it ever ran.
  WriteText(root_ + "/evil", kRecordingSaver);
  // The file is made executable, so only the refusal keeps it from running, not a missing
  // permission.
  chmod((root_ + "/evil").c_str(), 0755);
  for (const char* name : {"missing.scr", "../evil", "..", ""}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager::StartScreensaverProcess(Entry(name), system_, manager::WaitStyle::Wait), -1);
    EXPECT_EQ(manager::ConfigureScreensaver(Entry(name), system_), -1);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Alert: Cannot create process"));
  }
  // Gives any started child time to write, so an absent record means nothing ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(ProcessTest, TheManagerIsNeverStartedAsAScreensaver) {
  // The installed manager (a stand-in that would record itself), also under
  // another name.
  InstallProgram("saver-manager", kRecordingSaver);
  // The symlink gives the same program another name, so the refusal has to depend on what the file
  // is, not only on its name.
  std::filesystem::create_symlink(system_ + "/saver-manager", system_ + "/other");
  for (const char* name : {"saver-manager", "other"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager::StartScreensaverProcess(Entry(name), system_, manager::WaitStyle::Wait), -1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, testing::HasSubstr("is the manager itself"));
    EXPECT_THAT(said, testing::HasSubstr("Alert: Cannot create process"));
  }
  EXPECT_FALSE(std::filesystem::exists(record_));
}

class RegistryTest : public ManagerFolders {
 protected:
  // Creates the key under the current user and closes the handle at once; the tests only need the
  // key to exist.
  void CreateKey(const std::string& key) {
    reg::HKEY handle = nullptr;
    ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, key, &handle), reg::ERROR_SUCCESS);
    reg::RegCloseKey(handle);
  }
};

// The comparison ignores letter case but not extra characters such as a trailing space, and an
// empty setting never matches.
TEST_F(RegistryTest, SystemScreensaverMatchesIgnoringCase) {
  const std::string manager_path = "/usr/lib/Screensavers/saver-manager";
  // The registry value alone: no screen saver daemon on the PATH (with one,
  // see desktop_screensaver_test).
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH points at a folder that does not exist, so only the registry value decides.
  setenv("PATH", (root_ + "/no-daemon").c_str(), 1);
  EXPECT_FALSE(manager::IsManagerSystemScreensaver(manager_path));  // no key at all
  EXPECT_FALSE(manager::SetManagerAsSystemScreensaver(manager_path));  // writes need the key

  CreateKey("Control Panel\\Desktop");
  struct Case {
    const char* setting;
    bool matches;
  } cases[] = {
      {"/usr/lib/Screensavers/saver-manager", true},
      {"/USR/LIB/SCREENSAVERS/SAVER-MANAGER", true},
      {"/usr/lib/screensavers/saver-manager", true},
      {"/usr/lib/Screensavers/corridor-saver", false},
      {"/usr/lib/Screensavers/saver-manager ", false},
      {"", false},
  };
  for (const Case& c : cases) {
    manager::WriteRegistryString(manager::kSystemScreensaverValue, c.setting);
    EXPECT_EQ(manager::IsManagerSystemScreensaver(manager_path), c.matches) << c.setting;
  }
  // Not done: nothing would start the manager; the value is written all the same.
  EXPECT_FALSE(manager::SetManagerAsSystemScreensaver(manager_path));
  EXPECT_EQ(manager::ReadRegistryString(manager::kSystemScreensaverValue), manager_path);
  EXPECT_TRUE(manager::IsManagerSystemScreensaver(manager_path));
  // Restores PATH so later tests find their programs again.
  setenv("PATH", saved_path.c_str(), 1);
}

// Versions compare as plain text, character by character. 1.10 sorts before 1.9 because '1' is
// below '9', so an update is offered; 1.2 sorts after 1.10, so none is. A missing installed
// version offers nothing and writes the catalogue version.
TEST_F(RegistryTest, UpdateIsOfferedForALowerVersionTextOnly) {
  CreateKey("Software\\Test\\x");
  struct Case {
    const char* installed;  // nullptr: no Version value
    const char* catalogue;
    bool update;
    const char* installed_after;
  } cases[] = {
      {"1.0", "1.1", true, "1.0"},
      {"1.1", "1.1", false, "1.1"},
      {"1.2", "1.10", false, "1.2"},  // texts: "1.2" sorts after "1.10"
      {"1.10", "1.9", true, "1.10"},
      {"2.0", "10.0", false, "2.0"},
      {nullptr, "3.0", false, "3.0"},  // recorded as up to date from now on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.catalogue);
    reg::HKEY key = nullptr;
    ASSERT_EQ(reg::RegOpenKey(reg::HKEY_CURRENT_USER, "Software\\Test\\x", &key), reg::ERROR_SUCCESS);
    // Cleared each round so a case without an installed version really starts with none.
    reg::RegDeleteValue(key, "Version");
    if (c.installed) {
      // The size counts the terminating NUL.
      reg::RegSetValue(key, "Version", reg::REG_SZ, c.installed, static_cast<reg::DWORD>(strlen(c.installed) + 1));
    }
    reg::RegCloseKey(key);
    TiXmlElement entry("Screensaver");
    entry.SetAttribute("version", c.catalogue);
    entry.SetAttribute("register_path", "HKCU\\Software\\Test\\x");
    EXPECT_EQ(manager::IsUpdateAvailable(entry), c.update);
    EXPECT_EQ(manager::ReadRegistryString("HKCU\\Software\\Test\\x\\Version"), c.installed_after);
  }
  // No register path: nothing to compare, nothing written.
  TiXmlElement bare("Screensaver");
  bare.SetAttribute("version", "1.0");
  EXPECT_FALSE(manager::IsUpdateAvailable(bare));
}

}  // namespace
