// The program's own preview detection, and its agreement with the
// screensaver library's reading of the same command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scrnsave/command_line.h"
#include "saver/host/preview_detection.h"

namespace {

// A line is a preview when the first '/' or '-' outside the leading quoted path is followed by 'p'
// or 'P'. A quoted path hides the switch characters inside it, and an unclosed quote hides
// everything after it. A lone '/' at the end is no switch.
TEST(PreviewDetectionTest, CommandLineTexts) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"\"C:\\Program Files\\saver.scr\" /p 1234", true},
      {"C:\\saver.scr -P 1234", true},
      {"C:\\saver.scr /s", false},
      {"C:\\saver.scr", false},
      {"C:\\saver.scr ", false},
      {"\"C:\\a-p\\b/p\\saver.scr\" /s", false},  // switches inside the quoted path
      {"\"C:\\a-p\\saver.scr\"", false},
      {"\"unterminated /p 1", false},
      {"saver.scr /c", false},
      {"saver.scr x/p", true},  // the first '/' or '-' counts wherever it stands
      {"saver.scr /", false},
  };
  for (const auto& [line, preview] : cases) EXPECT_EQ(saver::IsPreviewCommandLine(line), preview) << line;
}

// Each argv is both joined into one line and parsed by the library. Only argvs the library accepts
// are compared. For those, the text check must report a preview exactly when the library's mode is
// Preview, even with other options before or after /p.
TEST(PreviewDetectionTest, AgreesWithTheLibrary) {
  const std::vector<std::vector<const char*>> argvs = {
      {"/usr/bin/corridor-saver", "/p", "123"},
      {"/opt/my savers/corridor-saver", "/p", "123"},
      {"/usr/bin/corridor-saver", "-P", "0x2a00003"},
      {"/usr/bin/corridor-saver", "-p:77"},
      {"/usr/bin/corridor-saver", "/s"},
      {"/usr/bin/corridor-saver", "-s"},
      {"/usr/bin/corridor-saver", "-root"},
      {"/usr/bin/corridor-saver", "-window-id", "99"},
      {"/usr/bin/corridor-saver", "--window", "640x480", "/p", "5"},
      {"/usr/bin/corridor-saver", "--no-frame-cap", "/p", "5"},
      {"/usr/bin/corridor-saver", "/p", "5", "--no-frame-cap"},
      {"/usr/bin/corridor-saver", "--capture", "/tmp/p-frames"},
      {"corridor-saver", "/S"},
  };
  for (const auto& argv : argvs) {
    const int argc = static_cast<int>(argv.size());
    const std::string text = platform::scrnsave::JoinCommandLine(argc, argv.data());
    const auto line = platform::scrnsave::ParseCommandLine(argc, argv.data(), nullptr);
    ASSERT_NE(line.mode, platform::scrnsave::SaverMode::Invalid) << text << ": " << line.error;
    EXPECT_EQ(saver::IsPreviewCommandLine(text), line.mode == platform::scrnsave::SaverMode::Preview)
        << text;
  }
}

}  // namespace
