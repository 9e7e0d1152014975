// The default-settings table and the settings store.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "saver/host/default_table.h"
#include "saver/host/settings_store.h"
#include "tests/platform/registry/temp_registry.h"

namespace {

using saver::DefaultTable;
using saver::SaverSettings;
namespace reg = platform::registry;

// One message the parser or a lookup would show: its text and its caption.
struct Shown {
  std::string text, caption;
};

// Views the string's bytes without copying, so the string must outlive the span; Parse uses it
// only during the call.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Parses text and collects every message into shown instead of displaying it.
DefaultTable Parse(const std::string& text, std::vector<Shown>* shown) {
  return saver::ParseDefaultTable(Bytes(text), [shown](const std::string& t, const std::string& c) {
    shown->push_back({t, c});
  });
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Lines end at CR or CR LF. A bare LF is dropped like other control bytes and bytes above 0x7F, so
// "a=1\nb=2" becomes one pair, a = "1b=2". Blanks around key and value, and anything from ';' on,
// are cut. The value keeps any later '=', and duplicates are all kept. Each line without '=' gives
// one format message with an empty caption.
TEST(DefaultTableTest, ParsesLinesAsTheShippedFileWritesThem) {
  struct Case {
    const char* name;
    std::string text;
    Pairs pairs;
    int bad_lines;
  };
  const std::vector<Case> cases = {
      {"blanks, tabs and a comment", "\tMusic =\ttrue ; on\r\n", {{"Music", "true"}}, 0},
      {"Cyrillic comment after the value", "FSAA=0;\xf1\xe3\xeb\xe0\xe6\r\n", {{"FSAA", "0"}}, 0},
      {"bytes above 0x7F and controls vanish", "Mu\xffsic=tr\x01ue\r", {{"Music", "true"}}, 0},
      {"CR alone and CR LF both end lines", "a=1\rb=2\r\n\r\nc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, 0},
      {"bare line feeds make one line", "a=1\nb=2\n", {{"a", "1b=2"}}, 0},
      {"comment-only and empty lines", ";x\r\n  \r\n;\r\n", {}, 0},
      {"value may hold '='", "url=http://x/?a=b\r\n", {{"url", "http://x/?a=b"}}, 0},
      {"line without '=' is reported and skipped", "a=1\r\nnonsense\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}, 1},
      {"duplicate keys are both kept in order", "k=1\r\nk=2\r\n", {{"k", "1"}, {"k", "2"}}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Shown> shown;
    DefaultTable table = Parse(c.text, &shown);
    EXPECT_EQ(table.pairs, c.pairs) << c.name;
    ASSERT_EQ(static_cast<int>(shown.size()), c.bad_lines) << c.name;
    for (const Shown& s : shown) {
      EXPECT_EQ(s.text, "неправильный формат файла def_settings.txt");
      EXPECT_EQ(s.caption, "");
    }
  }
}

// Only kMaxDefaultPairs pairs are kept, key0 through key99. The rest are dropped without a
// message.
TEST(DefaultTableTest, HugeTableKeepsTheFirstHundredPairs) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  std::vector<Shown> shown;
  DefaultTable table = Parse(text, &shown);
  ASSERT_EQ(table.pairs.size(), saver::kMaxDefaultPairs);
  EXPECT_EQ(table.pairs.back().first, "key99");
  EXPECT_TRUE(shown.empty());
}

// A lookup takes the first pair with its key, so Music is "true" and reads as 1. Keys compare
// case-sensitively. Each miss gives empty text or 0 plus one not-found message whose caption is
// the missing key.
TEST(DefaultTableTest, FirstKeyWinsAndMissingKeysAreReportedEachTime) {
  std::vector<Shown> shown;
  DefaultTable table = Parse("Music=true\r\nMusic=false\r\n", &shown);
  auto message = [&shown](const std::string& t, const std::string& c) { shown.push_back({t, c}); };
  EXPECT_EQ(saver::GetDefaultInt(table, "Music", message), 1);
  EXPECT_EQ(saver::GetDefaultText(table, "music", message), "");  // keys are case-sensitive
  EXPECT_EQ(saver::GetDefaultInt(table, "MW", message), 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "music");
  EXPECT_EQ(shown[1].caption, "MW");
  EXPECT_EQ(shown[1].text, "Не найден параметр в файле def_settings.txt");
}

// Only the exact word "true" is 1. Other text is read as a signed decimal prefix, giving 0 when
// there is none. Values past the int range stop at INT_MAX or INT_MIN.
TEST(DefaultTableTest, TextToInt) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"true", 1}, {"false", 0}, {"TRUE", 0}, {"35", 35}, {"-7", -7}, {"+4", 4},
      {"12abc", 12}, {"abc", 0}, {"", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(saver::DefaultTextToInt(text), value) << text;
}

// An empty table leaves every field of the record at 0 and reports each of the 17 fields once.
TEST(DefaultTableTest, TableWithoutKeysGivesZerosAndOneMessagePerField) {
  std::vector<Shown> shown;
  SaverSettings defaults = saver::DefaultsFromTable(
      DefaultTable{}, [&shown](const std::string& t, const std::string& c) { shown.push_back({t, c}); });
  EXPECT_EQ(shown.size(), 17u);
  EXPECT_EQ(defaults.Music, 0);
  EXPECT_EQ(defaults.Width, 0);
}

// Writes and reads single DWORDs under the settings key directly, without the settings code.
class SettingsStoreTest : public TempRegistryTest {
 protected:
  void SetDword(const char* name, std::uint32_t value) {
    reg::HKEY key = nullptr;
    ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, saver::kSettingsKey, &key), reg::ERROR_SUCCESS);
    ASSERT_EQ(reg::RegSetValue(key, name, reg::REG_DWORD, &value, 4), reg::ERROR_SUCCESS);
    reg::RegCloseKey(key);
  }
  std::uint32_t GetDword(const char* name) {
    // Starts at a marker so that a failed read shows up as a wrong value rather than as 0.
    reg::DWORD value = 0xDEADBEEF;
    EXPECT_EQ(reg::RegGetDword(reg::Root::CurrentUser, saver::kSettingsKey, name, &value),
              reg::ERROR_SUCCESS)
        << name;
    return value;
  }
};

// The fixture table holds the shipped defaults (and a later "Music=false"
// that must lose to the first line).
SaverSettings Shipped() { return SaverSettings{}; }

// Compares byte for byte, so every field has to match.
bool Same(const SaverSettings& a, const SaverSettings& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// LoadSettings overwrites every field, including the Music set to 77, with the shipped defaults,
// which equal a default-built SaverSettings. It creates the key but writes no value into it.
TEST_F(SettingsStoreTest, WithoutStoredValuesTheShippedDefaultsStandAndTheKeyIsCreated) {
  SaverSettings settings;
  settings.Music = 77;
  saver::LoadSettings(settings);
  EXPECT_TRUE(Same(settings, Shipped()));
  EXPECT_TRUE(Same(saver::DefaultSettingsRecord(), Shipped()));
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::RegOpenKey(reg::HKEY_CURRENT_USER, saver::kSettingsKey, &key), reg::ERROR_SUCCESS);
  std::string name;
  reg::DWORD type = 0;
  EXPECT_EQ(reg::RegEnumValue(key, 0, &name, &type), reg::ERROR_NO_MORE_ITEMS);
  reg::RegCloseKey(key);
}

// Flags read 2 as on and 1 as off; 0 (not stored) or any other number keeps the default. Integers
// are taken as stored except 0, which keeps the default, so Height 0 gives 600 and MusicVolume 0
// gives 35.
TEST_F(SettingsStoreTest, StoredValuesFollowTheRegistryEncoding) {
  struct Case {
    const char* name;
    std::uint32_t stored;
    std::int32_t SaverSettings::*field;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"ShowFPS", 2, &SaverSettings::ShowFPS, 1},       // 2 = on
      {"Music", 1, &SaverSettings::Music, 0},           // 1 = off
      {"SFX", 0, &SaverSettings::SFX, 1},               // 0 = not stored
      {"ShowTime", 7, &SaverSettings::ShowTime, 1},     // anything else: default
      {"ExitOnMouseMove", 2, &SaverSettings::ExitOnMouseMove, 1},
      {"UseDesktopSettings", 1, &SaverSettings::UseDesktopSettings, 0},
      {"MusicVolume", 0, &SaverSettings::MusicVolume, 35},  // integer 0: default
      {"RType", 3, &SaverSettings::RType, 3},
      {"Width", 1024, &SaverSettings::Width, 1024},
      {"Height", 0, &SaverSettings::Height, 600},
      {"BitCount", 16, &SaverSettings::BitCount, 16},
  };
  for (const Case& c : cases) SetDword(c.name, c.stored);
  SaverSettings settings;
  saver::LoadSettings(settings);
  for (const Case& c : cases) EXPECT_EQ(settings.*c.field, c.expected) << c.name << " = " << c.stored;
}

// A value of string type is not read, so MusicVolume keeps its default of 35.
TEST_F(SettingsStoreTest, AStringUnderASettingsNameIsIgnored) {
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, saver::kSettingsKey, &key), reg::ERROR_SUCCESS);
  ASSERT_EQ(reg::RegSetValue(key, "MusicVolume", reg::REG_SZ, "ab", 3), reg::ERROR_SUCCESS);
  reg::RegCloseKey(key);
  SaverSettings settings;
  saver::LoadSettings(settings);
  EXPECT_EQ(settings.MusicVolume, 35);
}

// Save also writes fields the test never set, such as HiTexQuality at its default on (2). An SFX
// of 5 is written as off and loads back as 0. Every other field round-trips unchanged.
TEST_F(SettingsStoreTest, SaveWritesTheEncodingAndLoadsBack) {
  SaverSettings settings;
  settings.ShowFPS = 1;
  settings.Music = 0;
  settings.SFX = 5;  // not exactly 1: saved as off
  settings.MusicVolume = 80;
  settings.RType = 2;
  settings.Width = 1024;
  settings.Height = 768;
  settings.BitCount = 16;
  saver::SaveSettings(settings);

  EXPECT_EQ(GetDword("ShowFPS"), 2u);
  EXPECT_EQ(GetDword("Music"), 1u);
  EXPECT_EQ(GetDword("SFX"), 1u);
  EXPECT_EQ(GetDword("HiTexQuality"), 2u);
  EXPECT_EQ(GetDword("MusicVolume"), 80u);
  EXPECT_EQ(GetDword("RType"), 2u);
  EXPECT_EQ(GetDword("Width"), 1024u);

  SaverSettings loaded;
  saver::LoadSettings(loaded);
  settings.SFX = 0;
  EXPECT_TRUE(Same(loaded, settings));
}

}  // namespace
