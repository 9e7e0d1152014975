/*
 * Tests the helpers that reach a registry value through one backslash path such as HKCU\Key\Value.
 * ParseRegistryPath is checked on its own against a table. The read and write helpers then run
 * against the private store that TempRegistryTest sets up. Their keys must first be made through
 * the platform calls, because the path writers never create a key. Every failed read is expected
 * to come back as 0 or an empty string, never as an error code.
 */
#include "manager/core/registry_path.h"

#include <gtest/gtest.h>

#include "temp_registry.h"

namespace reg = platform::registry;
using manager::ParseRegistryPath;
using manager::ReadRegistryDword;
using manager::ReadRegistryString;
using manager::WriteRegistryDword;
using manager::WriteRegistryString;

namespace {

// Key and value are split at the last backslash. So "HKCU\Control Panel\Desktop\SCRNSAVE.EXE"
// gives the key "Control Panel\Desktop" and the value "SCRNSAVE.EXE", and "HKLM\Key\" gives an
// empty value name.
TEST(RegistryPathParse, PrefixesAndSplitting) {
  struct Case {
    const char* text;
    bool parses;
    reg::Root root;
    const char* key;
    const char* value;
  };
  // Rows that must not parse leave root default-constructed, because the loop skips the field
  // checks for them.
  const Case cases[] = {
      {"HKCU\\Control Panel\\Desktop\\SCRNSAVE.EXE", true, reg::Root::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE"},
      {"HKEY_CURRENT_USER\\Software\\V", true, reg::Root::CurrentUser, "Software", "V"},
      {"HKLM\\SOFTWARE\\Halvorn Software\\Screensaver Manager\\InstallPath", true, reg::Root::LocalMachine,
       "SOFTWARE\\Halvorn Software\\Screensaver Manager", "InstallPath"},
      {"HKEY_LOCAL_MACHINE\\A\\B", true, reg::Root::LocalMachine, "A", "B"},
      {"HKLM\\Key\\", true, reg::Root::LocalMachine, "Key", ""},  // the key's default value
      // Prefixes are matched case-sensitively.
      {"hkcu\\Software\\V", false, {}, "", ""},
      {"HKEY_Current_User\\Software\\V", false, {}, "", ""},
      {"Hklm\\Software\\V", false, {}, "", ""},
      // A bare root name, another root, or no backslash after the prefix.
      {"HKCU", false, {}, "", ""},
      {"HKCR\\Software\\V", false, {}, "", ""},
      {"HKCU\\JustAName", false, {}, "", ""},
      {"", false, {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseRegistryPath(c.text);
    // This is an ASSERT, so a wrong parse result stops the test at that row, and SCOPED_TRACE
    // names the text. The fields are compared only once parsing succeeds.
    ASSERT_EQ(parsed.has_value(), c.parses);
    if (!parsed) continue;
    EXPECT_EQ(parsed->root, c.root);
    EXPECT_EQ(parsed->key, c.key);
    EXPECT_EQ(parsed->value, c.value);
  }
}

class RegistryPathTest : public TempRegistryTest {
 protected:
  // The handle is closed at once, since the path helpers only need the key to exist in the file.
  void CreateKey(reg::Root root, const char* path) {
    reg::HKEY key = nullptr;
    ASSERT_EQ(reg::RegCreateKey(reg::RootKey(root), path, &key), reg::ERROR_SUCCESS);
    reg::RegCloseKey(key);
  }
};

// The same key path is made under both roots, so each read proves that its prefix picked the right
// root and not just the right key.
TEST_F(RegistryPathTest, EveryPrefixReachesItsRoot) {
  CreateKey(reg::Root::LocalMachine, "SOFTWARE\\Halvorn Software\\Screensaver Manager");
  CreateKey(reg::Root::CurrentUser, "SOFTWARE\\Halvorn Software\\Screensaver Manager");
  WriteRegistryString("HKLM\\SOFTWARE\\Halvorn Software\\Screensaver Manager\\InstallPath", "/opt/manager/");
  WriteRegistryString("HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Software\\Screensaver Manager\\InstallPath", "/home/u/");

  EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn Software\\Screensaver Manager\\InstallPath"),
            "/opt/manager/");
  EXPECT_EQ(ReadRegistryString("HKCU\\SOFTWARE\\Halvorn Software\\Screensaver Manager\\InstallPath"), "/home/u/");
  // Key and value names below the prefix ignore case, as the store does.
  EXPECT_EQ(ReadRegistryString("HKLM\\software\\halvorn software\\screensaver manager\\installpath"), "/opt/manager/");
  // Only the part below the root ignores case. A lowercase prefix makes the path unparsable, and
  // that reads as an empty string.
  EXPECT_EQ(ReadRegistryString("hklm\\SOFTWARE\\Halvorn Software\\Screensaver Manager\\InstallPath"), "");
}

// ReadRegistryString needs room for the terminating zero. 254 'a' plus the zero fill 255 bytes,
// but 255 'b' need 256 and read as empty.
TEST_F(RegistryPathTest, StringsReadThroughA255ByteBuffer) {
  CreateKey(reg::Root::CurrentUser, "Long");
  const std::string fits(254, 'a');   // 254 characters + zero = 255 bytes
  const std::string too_long(255, 'b');
  WriteRegistryString("HKCU\\Long\\Fits", fits);
  WriteRegistryString("HKCU\\Long\\TooLong", too_long);
  EXPECT_EQ(ReadRegistryString("HKCU\\Long\\Fits"), fits);
  EXPECT_EQ(ReadRegistryString("HKCU\\Long\\TooLong"), "");
  // Values naming files read whole up to a Linux path's length.
  const std::string long_path = "/" + std::string(manager::kMaxPathValueBytes - 2, 'p');
  // long_path has kMaxPathValueBytes - 1 characters, so with its zero it fills the path buffer
  // exactly. The extra 'p' written below is one byte too many.
  WriteRegistryString("HKCU\\Long\\Path", long_path);
  // The 255-character value that the short read gave up on comes back whole through the path read.
  EXPECT_EQ(manager::ReadRegistryPathString("HKCU\\Long\\TooLong"), too_long);
  EXPECT_EQ(manager::ReadRegistryPathString("HKCU\\Long\\Path"), long_path);
  WriteRegistryString("HKCU\\Long\\Path", long_path + "p");
  EXPECT_EQ(manager::ReadRegistryPathString("HKCU\\Long\\Path"), "");
  // The value itself is stored whole; only this read gives up.
  std::string stored;
  // RegGetString returns a std::string rather than filling a fixed buffer, so it shows what the
  // store really holds.
  ASSERT_EQ(reg::RegGetString(reg::Root::CurrentUser, "Long", "TooLong", &stored), reg::ERROR_SUCCESS);
  EXPECT_EQ(stored, too_long);
}

TEST_F(RegistryPathTest, DwordsAndFailedReads) {
  CreateKey(reg::Root::LocalMachine, "M");
  WriteRegistryDword("HKLM\\M\\IsLockedPreview", 1);
  // 0xFFFFFFFF round-trips, so the whole 32-bit range is kept. A stored 0 cannot be told apart
  // from a failed read.
  WriteRegistryDword("HKLM\\M\\LastUpdateTime", 0xFFFFFFFFu);
  WriteRegistryString("HKLM\\M\\Text", "1");
  EXPECT_EQ(ReadRegistryDword("HKLM\\M\\IsLockedPreview"), 1u);
  EXPECT_EQ(ReadRegistryDword("HKLM\\M\\LastUpdateTime"), 0xFFFFFFFFu);

  // Missing values and keys, wrong types and unparsable paths read as 0 / "".
  for (const char* path : {"HKLM\\M\\Missing", "HKLM\\Nowhere\\X", "HKLM\\M\\Text", "Bad\\M\\IsLockedPreview",
                           "HKLM\\M"}) {
    // "HKLM\M\Text" holds a string, "Bad" names no root, and "HKLM\M" has no value part. Each
    // fails in a different way, yet all read as 0.
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadRegistryDword(path), 0u);
  }
  // Type mismatches fail in the string direction too: a stored dword reads as an empty string.
  EXPECT_EQ(ReadRegistryString("HKLM\\M\\IsLockedPreview"), "");
  EXPECT_EQ(ReadRegistryString("HKLM\\Nowhere\\X"), "");
}

// The key is missing, so both writes are dropped without a report, and neither "Desktop" nor its
// parent appears.
TEST_F(RegistryPathTest, WritesToAMissingKeyAreDropped) {
  WriteRegistryString("HKCU\\Control Panel\\Desktop\\SCRNSAVE.EXE", "/usr/bin/saver-manager");
  WriteRegistryDword("HKCU\\Control Panel\\Desktop\\Timeout", 5);
  reg::HKEY key = nullptr;
  EXPECT_EQ(reg::RegOpenKey(reg::HKEY_CURRENT_USER, "Control Panel", &key), reg::ERROR_FILE_NOT_FOUND)
      << "no key may be created by a write";

  CreateKey(reg::Root::CurrentUser, "Control Panel\\Desktop");
  WriteRegistryString("HKCU\\Control Panel\\Desktop\\SCRNSAVE.EXE", "/usr/bin/saver-manager");
  EXPECT_EQ(ReadRegistryString("HKCU\\Control Panel\\Desktop\\SCRNSAVE.EXE"), "/usr/bin/saver-manager");
  // Writing replaces a value of the other type.
  WriteRegistryDword("HKCU\\Control Panel\\Desktop\\SCRNSAVE.EXE", 3);
  // A dword written over the string now reads back as a dword, so the write replaced the value and
  // its type.
  EXPECT_EQ(ReadRegistryDword("HKCU\\Control Panel\\Desktop\\SCRNSAVE.EXE"), 3u);
}

}  // namespace
