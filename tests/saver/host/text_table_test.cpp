// The UTF-8 text table: decoding, key lookup and the About lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver/host/text_table.h"

namespace {

// Views the string's bytes without copying, so the span is valid only while the string lives; a
// string built inline in the argument to BuildTextTable lives until that full expression ends,
// which covers the call.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(TextTableTest, DecodesLinesAndStepsOverWhatItCannotDecode) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  // Each case traces one rule. C3 A9 decodes to U+00E9 and E2 82 AC to U+20AC. Bytes that cannot
  // be decoded are dropped one at a time, and the ASCII around them is kept. A final line feed
  // does not open an empty last line, and empty input gives no lines.
  const std::vector<Case> cases = {
      {"byte-order marks anywhere", "\xEF\xBB\xBF" "ab\xEF\xBB\xBF" "c\n", {u"abc"}},
      {"two- and three-byte forms", "\xC3\xA9\xD0\x96\xE2\x82\xAC\n", {u"\u00E9\u0416\u20AC"}},
      {"CR and NUL are not stored", std::string("a\r\n\0b\n", 6), {u"a", u"b"}},
      {"four-byte form skipped byte by byte", "x\xF0\x9F\x98\x80y", {u"xy"}},
      {"stray continuation byte", "a\x80" "b", {u"ab"}},
      {"lead byte without its continuation", "a\xC3" "b\xE2\x82", {u"ab"}},
      {"form cut off by the end", "ok\xE2\x82", {u"ok"}},
      {"no line after the last line feed", "a\n\n", {u"a", u""}},
      {"empty resource", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(saver::DecodeTextLines(Bytes(c.bytes)), c.lines) << c.name;
}

TEST(TextTableTest, KeepsAtMostTwoHundredLines) {
  std::string text;
  // Five hundred lines go in and the first 200 are kept, so the last one kept is line199.
  for (int i = 0; i < 500; ++i) text += "line" + std::to_string(i) + "\n";
  auto lines = saver::DecodeTextLines(Bytes(text));
  ASSERT_EQ(lines.size(), saver::kMaxTextLines);
  EXPECT_EQ(lines.back(), u"line199");
}

TEST(TextTableTest, LookupMatchesKeysAsTheDialogsAskForThem) {
  saver::TextTable table = saver::BuildTextTable(Bytes(
      "\xEF\xBB\xBF#Show_FPS#\nShow FPS\n"
      "#exit_on_mouse_move\nExit on Mouse Move\n"
      "#show_time_x#\nwrong\n"
      "#cyrillic#\n\xD0\x96\xC3\xA9\n"
      "#OK#\nOK\n"
      "#last#"));
  // Key lines match without regard to case, with or without a closing '#'. A key line longer than
  // the key plus its two '#' misses. Each text character keeps only its low byte, so U+0416
  // becomes 0x16.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"show_fps", "Show FPS"},               // capitals in the key line
      {"SHOW_FPS", "Show FPS"},               // and in the asked key
      {"exit_on_mouse_move", "Exit on Mouse Move"},  // no closing '#'
      {"show_time", ""},                      // "#show_time_x#" is too long
      {"cyrillic", "\x16\xE9"},               // low bytes only
      {"ok", "OK"},
      {"last", ""},                           // key line without a text line
      {"missing", ""},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(saver::LookupText(table, key), text) << key;
}

TEST(TextTableTest, AboutTextSplitsAtPercentIntoSevenLines) {
  saver::TextTable table = saver::BuildTextTable(
      Bytes("#about_window_text#\nName%%Credit one%Credit two%%Rights%More%Eighth%Ninth\n"));
  // The text splits into nine pieces at its '%' signs, and only the first seven are kept; '%%'
  // gives an empty line.
  const std::array<std::string, 7> expected = {"Name", "", "Credit one", "Credit two", "",
                                               "Rights", "More"};
  EXPECT_EQ(table.about_lines, expected);
}

TEST(TextTableTest, ProcessTableComesFromTheProgramsResource) {
  // Loads the process-wide table, which the one-argument LookupText and AboutLines then read.
  saver::LoadTextTable();
  saver::LoadTextTable();  // a second call changes nothing
  EXPECT_EQ(saver::LookupText("show_fps"), "Show FPS");
  EXPECT_EQ(saver::LookupText("OK"), "OK");
  EXPECT_EQ(saver::AboutLines()[0], "Lumora Corridors");
  EXPECT_EQ(saver::AboutLines()[1], "");
  EXPECT_EQ(saver::AboutLines()[3], "Tested by us");
}

}  // namespace
