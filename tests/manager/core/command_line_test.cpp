// The manager's command line and its error-log line.

#include "manager/core/command_line.h"

#include <gtest/gtest.h>

#include <climits>

#include "manager/core/error_log.h"

namespace {
using manager::StartMode;

// Each row gives a command line with the mode and number ParseCommandLine must return. The rows
// show that no switch gives Configure and that an unknown switch or a bare "/" gives Run. The
// number may follow the letter directly, after a colon or after a blank. Only its leading digits
// count, so "12x" gives 12, and an overlong number clamps to LONG_MAX. "/t 55" and "/C" both leave
// 0, so not every mode reads a number.
TEST(ParseCommandLine, SwitchesAndNumbers) {
  struct Case {
    const char* line;
    StartMode mode;
    long number;
  } cases[] = {
      {"saver-manager", StartMode::Configure, 0},
      {"saver-manager ", StartMode::Configure, 0},
      {"\"/usr/lib/saver manager\"", StartMode::Configure, 0},
      {"saver-manager plain words", StartMode::Configure, 0},
      {"saver-manager /c:1234", StartMode::Configure, 1234},
      {"saver-manager /C", StartMode::Configure, 0},
      {"saver-manager /s", StartMode::Run, 0},
      {"saver-manager /S", StartMode::Run, 0},
      {"saver-manager -x", StartMode::Run, 0},
      {"saver-manager /", StartMode::Run, 0},
      {"saver-manager /t", StartMode::Test, 0},
      {"saver-manager -T 55", StartMode::Test, 0},
      {"saver-manager /a 77", StartMode::PasswordChange, 77},
      {"saver-manager /p 1234", StartMode::Preview, 1234},
      {"saver-manager /p:1234", StartMode::Preview, 1234},
      {"saver-manager -P1234", StartMode::Preview, 1234},
      {"saver-manager /p", StartMode::Preview, 0},
      {"saver-manager /p window 12x", StartMode::Preview, 12},
      {"\"/opt/my savers/saver-manager\" /p 99", StartMode::Preview, 99},
      // An unquoted program name ends at its first blank: the rest is read
      // as arguments, and its first '-' decides.
      {"/opt/my savers/saver-manager -p 5", StartMode::Run, 0},
      {"/opt/my savers-p/saver-manager /s", StartMode::Preview, 0},
      {"saver-manager /p 99999999999999999999999", StartMode::Preview, LONG_MAX},
  };
  for (const auto& c : cases) {
    // Starting at -1 proves that ParseCommandLine writes the number in every case, including the
    // ones that expect 0.
    long number = -1;
    EXPECT_EQ(manager::ParseCommandLine(c.line, number), c.mode) << c.line;
    EXPECT_EQ(number, c.number) << c.line;
  }
}

// CommandLineText puts quotes around a program path that holds a blank. Parsing the joined text
// then skips the whole path, and "/p 99" is still read as the switch and its number.
TEST(ParseCommandLine, ArgvBecomesAQuotedCommandLine) {
  EXPECT_EQ(manager::CommandLineText({"/opt/my savers/saver-manager", "/p", "99"}),
            "\"/opt/my savers/saver-manager\" /p 99");
  long number = 0;
  EXPECT_EQ(manager::ParseCommandLine(manager::CommandLineText({"/a b/saver-manager", "/p", "99"}), number),
            StartMode::Preview);
  EXPECT_EQ(number, 99);
}

// ErrorLogLine prints day.month.year hour:minute:second and then " :". tm_mon counts from zero, so
// 11 prints as 12, and tm_year counts from 1900, so 106 prints as 2006. Nothing is zero-padded:
// tm_min 5 prints "5" and tm_min 0 prints "0".
TEST(ErrorLog, StartLineHasNoLeadingZeros) {
  std::tm t{};
  t.tm_year = 2006 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  EXPECT_EQ(manager::ErrorLogLine(t), "7.12.2006 9:5:3 :");
  t.tm_mon = 0;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 0;
  t.tm_sec = 59;
  EXPECT_EQ(manager::ErrorLogLine(t), "31.1.2006 23:0:59 :");
}

}  // namespace
