// Several processes on one registry file: no write may be lost, and a writer
// killed in the middle leaves everything it committed.

#include <signal.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/registry/registry.h"
#include "platform/system/system.h"
#include "temp_registry.h"

using namespace platform::registry;
namespace sys = platform::system;

namespace {

class RegistryConcurrencyTest : public TempRegistryTest {
 protected:
  sys::Process StartWriter(const std::string& prefix, long count, const std::string& progress = "") {
    sys::StartOptions options;
    options.program = REGISTRY_WRITER_PATH;
    options.arguments = {prefix, std::to_string(count)};
    if (!progress.empty()) options.arguments.push_back(progress);
    return sys::StartProcess(options);
  }

  // Checks that PREFIX0..PREFIX<count-1> all hold their index.
  void ExpectAllPresent(const std::string& prefix, long count) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Stress\\" + prefix.substr(0, 1), &key), ERROR_SUCCESS);
    long missing = 0;
    for (long i = 0; i < count; ++i) {
      DWORD value = 0;
      DWORD size = sizeof value;
      if (RegQueryValue(key, prefix + std::to_string(i), nullptr, &value, &size) != ERROR_SUCCESS ||
          value != static_cast<DWORD>(i)) {
        ++missing;
      }
    }
    RegCloseKey(key);
    EXPECT_EQ(missing, 0) << "of " << count << " values with prefix " << prefix;
  }

  std::string IntegrityCheck() {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
  }
};

TEST_F(RegistryConcurrencyTest, TwoWritersLoseNothing) {
  constexpr long kCount = 400;
  // Both start on a file that does not exist yet, so they also race to
  // create it.
  sys::Process first = StartWriter("A", kCount);
  sys::Process second = StartWriter("B", kCount);
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(second.valid());
  EXPECT_EQ(sys::WaitForProcess(first), 0);
  EXPECT_EQ(sys::WaitForProcess(second), 0);
  ExpectAllPresent("A", kCount);
  ExpectAllPresent("B", kCount);
}

TEST_F(RegistryConcurrencyTest, WritersRacingToCreateTheFileBothSucceed) {
  // Two programs opening a registry that does not exist yet both set it up
  // (schema, journal mode) at the same moment; neither may fail. One round
  // hits the narrow window only now and then, so many new files are raced.
  constexpr int kRounds = 100;
  constexpr long kCount = 3;
  int failed_rounds = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string file = folder_ + "/race-" + std::to_string(round) + ".sqlite";
    setenv("SCREENSAVER_REGISTRY", file.c_str(), 1);
    sys::Process first = StartWriter("A", kCount);
    sys::Process second = StartWriter("B", kCount);
    ASSERT_TRUE(first.valid());
    ASSERT_TRUE(second.valid());
    const int first_status = sys::WaitForProcess(first);
    const int second_status = sys::WaitForProcess(second);
    if (first_status != 0 || second_status != 0) {
      ++failed_rounds;
      continue;
    }
    ExpectAllPresent("A", kCount);
    ExpectAllPresent("B", kCount);
  }
  setenv("SCREENSAVER_REGISTRY", file_.c_str(), 1);
  EXPECT_EQ(failed_rounds, 0) << "of " << kRounds << " rounds had a writer fail";
}

TEST_F(RegistryConcurrencyTest, KilledWriterKeepsEveryCommittedValue) {
  const std::string progress = folder_ + "/progress";
  // Two rounds: the second writer appends to a file the first one left.
  for (const char* prefix : {"K", "L"}) {
    SCOPED_TRACE(prefix);
    std::remove(progress.c_str());
    sys::Process writer = StartWriter(prefix, 1000000, progress);
    ASSERT_TRUE(writer.valid());
    // Let it commit a good number of values, then kill it mid-stream.
    long reported = 0;
    for (int wait = 0; wait < 3000 && reported < 150; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::ifstream in(progress);
      reported = 0;
      for (std::string line; std::getline(in, line);) ++reported;
    }
    ASSERT_GE(reported, 150) << "the writer made too little progress";
    kill(writer.pid, SIGKILL);
    EXPECT_EQ(sys::WaitForProcess(writer), 128 + SIGKILL);

    std::ifstream in(progress);
    long committed = 0;
    for (std::string line; std::getline(in, line);) {
      ASSERT_EQ(line, std::to_string(committed)) << "progress lines in order";
      ++committed;
    }
    ExpectAllPresent(prefix, committed);
  }
  EXPECT_EQ(IntegrityCheck(), "ok");
  // The store is still writable after the crash.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "After", &key), ERROR_SUCCESS);
  DWORD value = 1;
  EXPECT_EQ(RegSetValue(key, "V", REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace
