// Reading the screensaver command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scrnsave/command_line.h"

namespace {

using platform::scrnsave::CommandLine;
using platform::scrnsave::ParseCommandLine;
using platform::scrnsave::SaverMode;

// Puts a program path in front as argv[0], so the switches start at argv[1]. The env argument
// stands for an environment value that names a target window.
CommandLine Parse(std::vector<const char*> args, const char* env = nullptr) {
  args.insert(args.begin(), "/usr/lib/screensavers/corridor-saver");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), env);
}

TEST(CommandLineTest, ScreensaverSwitches) {
  struct Case {
    std::vector<const char*> args;
    const char* env;
    SaverMode mode;
    std::uint64_t parent, target;
    bool root;
  };
  // No arguments, or plain words only, mean Configure. Any unrecognised switch means FullScreen.
  // The preview parent may follow /p as the next argument, after a colon, or joined on, and may be
  // decimal or 0x hex. A long option such as --no-frame-cap also counts as the first switch, so a
  // later /p is ignored. An explicit window id beats the environment value, which in turn
  // overrides -root. The environment value is not used with /c. A leading 0 is read as decimal, so
  // "010" gives 10.
  const std::vector<Case> cases = {
      {{}, nullptr, SaverMode::Configure, 0, 0, false},
      {{"/c"}, nullptr, SaverMode::Configure, 0, 0, false},
      {{"/C:1234"}, nullptr, SaverMode::Configure, 0, 0, false},
      {{"/s"}, nullptr, SaverMode::FullScreen, 0, 0, false},
      {{"-S"}, nullptr, SaverMode::FullScreen, 0, 0, false},
      {{"/x"}, nullptr, SaverMode::FullScreen, 0, 0, false},  // any other switch
      {{"words", "only"}, nullptr, SaverMode::Configure, 0, 0, false},
      {{"/p", "1234"}, nullptr, SaverMode::Preview, 1234, 0, false},
      {{"-P", "0x2a00003"}, nullptr, SaverMode::Preview, 0x2a00003, 0, false},
      {{"/p:77"}, nullptr, SaverMode::Preview, 77, 0, false},
      {{"/p77"}, nullptr, SaverMode::Preview, 77, 0, false},
      {{"/a"}, nullptr, SaverMode::ChangePassword, 0, 0, false},
      {{"/s", "/p", "5"}, nullptr, SaverMode::FullScreen, 0, 0, false},  // the first switch decides
      {{"--no-frame-cap", "/p", "5"}, nullptr, SaverMode::FullScreen, 0, 0, false},
      {{"-root"}, nullptr, SaverMode::FullScreen, 0, 0, true},
      {{"-root"}, "0x400007", SaverMode::FullScreen, 0, 0x400007, false},
      {{}, "4194311", SaverMode::FullScreen, 0, 4194311, false},
      {{"-window-id", "0x10"}, "99", SaverMode::FullScreen, 0, 0x10, false},
      // xscreensaver 6 and its settings dialog spell them with two dashes.
      {{"--root"}, nullptr, SaverMode::FullScreen, 0, 0, true},
      {{"--root"}, "0x400007", SaverMode::FullScreen, 0, 0x400007, false},
      {{"--window-id", "0x2A00007"}, nullptr, SaverMode::FullScreen, 0, 0x2a00007, false},
      {{"--window-id", "4194311"}, "99", SaverMode::FullScreen, 0, 4194311, false},
      {{"--window-id=0x10"}, nullptr, SaverMode::FullScreen, 0, 0x10, false},
      {{"-window-id", "010"}, nullptr, SaverMode::FullScreen, 0, 10, false},  // not octal
      {{"--root", "--no-frame-cap"}, nullptr, SaverMode::FullScreen, 0, 0, true},
      {{"/c"}, "99", SaverMode::Configure, 0, 0, false},
      {{"--help", "/p"}, nullptr, SaverMode::Help, 0, 0, false},
  };
  // The message names the case by its first argument and shows the parser's error text, to help
  // find the failing row.
  for (const Case& c : cases) {
    CommandLine line = Parse(c.args, c.env);
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.mode, c.mode) << what << " " << line.error;
    EXPECT_EQ(line.preview_parent, c.parent) << what;
    EXPECT_EQ(line.target_window, c.target) << what;
    EXPECT_EQ(line.root_window, c.root) << what;
  }
}

// Each case must give Invalid with a non-empty error. Refused are: /p with no number, a word, zero
// or trailing letters; a window id that is missing, bare 0x, has letters after it or is negative;
// window sizes "640" and "0x480"; capture with no folder, zero frames, a negative step or half a
// size; capture or window mixed with preview; and unknown long options.
TEST(CommandLineTest, MistakesAreRefusedWithAReason) {
  const std::vector<std::vector<const char*>> cases = {
      {"/p"},
      {"/p", "window"},
      {"/p", "0"},
      {"-window-id"},
      {"--window-id"},
      {"--window-id", "0x"},
      {"--window-id", "12abc"},
      {"-window-id", "-5"},
      {"/p", "12abc"},
      {"--window", "640"},
      {"--window", "0x480"},
      {"--capture"},
      {"--capture", "dir", "--frames", "0"},
      {"--capture", "dir", "--step-ms", "-5"},
      {"--capture", "dir", "--size", "800x"},
      {"/p", "5", "--capture", "dir"},
      {"/p", "5", "--window", "640x480"},
      {"--bogus"},
  };
  for (const auto& args : cases) {
    CommandLine line = Parse(args);
    EXPECT_EQ(line.mode, SaverMode::Invalid) << args[0] << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(line.error.empty());
  }
  // With -root, an environment value that is not a window number makes the whole line invalid
  // rather than being ignored.
  EXPECT_EQ(Parse({"-root"}, "not-a-window").mode, SaverMode::Invalid);
  // A value past the upper bound is told the bound.
  EXPECT_NE(Parse({"--capture", "dir", "--step-ms", "3600001"}).error.find("3600000"),
            std::string::npos);
}

// Values may follow as a separate argument or after "=", and a folder name with a blank stays one
// value. A later --capture overrides an earlier /s, and when its options are left out it uses 800
// x 600, one frame, a 40 ms step, no skip and no seed.
TEST(CommandLineTest, LongOptions) {
  CommandLine capture = Parse({"--capture", "out dir", "--size=320x200", "--frames", "3",
                               "--step-ms", "25", "--skip-ms=1000", "--seed", "42"});
  EXPECT_EQ(capture.mode, SaverMode::Capture);
  EXPECT_EQ(capture.capture.directory, "out dir");
  EXPECT_EQ(capture.capture.width, 320);
  EXPECT_EQ(capture.capture.height, 200);
  EXPECT_EQ(capture.capture.frames, 3);
  EXPECT_EQ(capture.capture.step_ms, 25);
  EXPECT_EQ(capture.capture.skip_ms, 1000);
  EXPECT_EQ(capture.seed, 42u);

  CommandLine defaults = Parse({"/s", "--capture", "d"});
  EXPECT_EQ(defaults.mode, SaverMode::Capture);
  EXPECT_EQ(defaults.capture.width, 800);
  EXPECT_EQ(defaults.capture.height, 600);
  EXPECT_EQ(defaults.capture.frames, 1);
  EXPECT_EQ(defaults.capture.step_ms, 40);
  EXPECT_EQ(defaults.capture.skip_ms, 0);
  EXPECT_FALSE(defaults.seed.has_value());

  // The size separator may be an upper-case X. visit_state stays 0 when --visit is not given.
  CommandLine window = Parse({"/s", "--window", "640X480", "--no-frame-cap"});
  EXPECT_EQ(window.mode, SaverMode::FullScreen);
  EXPECT_EQ(window.window_width, 640);
  EXPECT_EQ(window.window_height, 480);
  EXPECT_TRUE(window.no_frame_cap);
  EXPECT_EQ(window.visit_state, 0);

  // A world state to visit first, with a capture or in a window.
  EXPECT_EQ(Parse({"--capture", "d", "--visit", "11"}).visit_state, 11);
  EXPECT_EQ(Parse({"--window", "640x480", "--visit=1"}).visit_state, 1);
  // 11 and 1 are accepted while 0, 12 and non-numbers are refused, so the visit number must be a
  // number in a bounded range.
  for (const char* bad : {"0", "12", "x"})
    EXPECT_EQ(Parse({"--capture", "d", "--visit", bad}).mode, SaverMode::Invalid) << bad;
}

TEST(CommandLineTest, JoinedTextQuotesWhatHoldsBlanks) {
  // Only arguments holding a blank are quoted, and the program path counts as one of them.
  const char* argv[] = {"/opt/my savers/corridor-saver", "/p", "12", "a b"};
  EXPECT_EQ(platform::scrnsave::JoinCommandLine(4, argv),
            "\"/opt/my savers/corridor-saver\" /p 12 \"a b\"");
  // The result is the offset of the first switch outside quotes. The quoted path takes offsets 0
  // to 15, and its inner "-" is skipped. "x" at 17 is no switch, so "-s" at 19 is returned.
  EXPECT_EQ(platform::scrnsave::FirstSwitch("\"/opt/a-b/saver\" x -s"), 19u);
}

}  // namespace
