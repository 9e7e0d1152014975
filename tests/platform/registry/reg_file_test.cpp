/*
 * Checks the .reg text format in both directions. ParseRegFile turns a file into RegFileSection
 * records of root, key and values, and reports the first bad line as "line N: ...". ParseRootedKey
 * splits a root name from its key path. ImportSections writes sections into a temporary registry,
 * and ExportTree with FormatRegFile reads a subtree back as text that must match the imported
 * file. Entries marked '-' on a value or key remove existing items and pass over missing ones.
 */
#include "platform/registry/reg_file.h"

#include <gtest/gtest.h>

#include "temp_registry.h"

using namespace platform::registry;

namespace {

constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n";

TEST(RegFileParse, ReadsKeysValuesEscapesAndDeletions) {
  // One file mixes a leading byte-order mark, CRLF and LF endings, a comment line, quoted escapes,
  // an upper-case dword type, a value deletion and a key deletion.
  const std::string file = std::string("\xEF\xBB\xBF") + kHeader +
                           "\r\n"
                           "; a comment\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\r\n"
                           "\"Path\"=\"C:\\\\dir\\\\\"\r\n"
                           "\"Quote \\\"q\\\"\" = \"say \\\"hi\\\"\\nbye\"\n"
                           "@=\"default\"\n"
                           "\"Count\"=dword:0000abcd\n"
                           "\"Max\"=DWORD:ffffffff\n"
                           "\"Old\"=-\n"
                           "\n"
                           "[-HKCU\\Software\\Obsolete]\n";
  std::vector<RegFileSection> sections;
  std::string error;
  ASSERT_TRUE(ParseRegFile(file, &sections, &error)) << error;
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].root, Root::LocalMachine);
  EXPECT_EQ(sections[0].key, "SOFTWARE\\Vendor");
  const auto& v = sections[0].values;
  // The six values keep file order. The '-' value counts as one of them, with remove set.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].text, "C:\\dir\\");
  EXPECT_EQ(v[1].name, "Quote \"q\"");
  EXPECT_EQ(v[1].text, "say \"hi\"\nbye");
  // '@' is the default value, stored with an empty name.
  EXPECT_EQ(v[2].name, "");
  EXPECT_EQ(v[3].type, REG_DWORD);
  // dword digits are hex: 0000abcd parses to 0xabcd.
  EXPECT_EQ(v[3].number, 0xabcdu);
  EXPECT_EQ(v[4].number, 0xffffffffu);
  EXPECT_TRUE(v[5].remove);
  EXPECT_TRUE(sections[1].remove);
  EXPECT_EQ(sections[1].root, Root::CurrentUser);
  EXPECT_EQ(sections[1].key, "Software\\Obsolete");
}

TEST(RegFileParse, Utf16FileFromTheWindowsTool) {
  // UTF-16LE with its byte-order mark; U+00E9 must come out as UTF-8.
  const std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"N\"=\"caf\u00e9\"\r\n";
  // Each unit is appended low byte first, the UTF-16LE order the leading mark announces.
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  std::vector<RegFileSection> sections;
  std::string error;
  ASSERT_TRUE(ParseRegFile(bytes, &sections, &error)) << error;
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].values.size(), 1u);
  EXPECT_EQ(sections[0].values[0].text, "caf\xC3\xA9");
}

TEST(RegFileParse, ErrorsNameTheLine) {
  struct Case {
    std::string file;
    std::string error_start;
  };
  const std::string h = kHeader;
  const Case cases[] = {
      {"", "line 1: not a registry file"},
      {"[HKEY_CURRENT_USER\\K]\n", "line 1: not a registry file"},
      {h + "\"V\"=\"x\"\n", "line 2: a value must follow"},
      {h + "[HKEY_CLASSES_ROOT\\K]\n", "line 2: unknown root"},
      {h + "[HKCU\\K\n", "line 2: a key line must end"},
      {h + "[-HKCU]\n", "line 2: a root cannot be deleted"},
      {h + "[HKCU\\K]\n\"V\"=hex:01,02\n", "line 3: binary (hex) values"},
      {h + "[HKCU\\K]\n\"V\"=dword:123456789\n", "line 3: a dword needs"},
      {h + "[HKCU\\K]\n\"V\"=dword:12g4\n", "line 3: a dword needs"},
      {h + "[HKCU\\K]\n\"V\"=\"open\n", "line 3: a string has no closing quote"},
      {h + "[HKCU\\K]\n\"V\"=\"a\\tb\"\n", "line 3: unknown escape"},
      {h + "[HKCU\\K]\n\"V\"=\"a\" trailing\n", "line 3: unexpected text"},
      {h + "[HKCU\\K]\n\"V\" \"a\"\n", "line 3: expected '='"},
      {h + "[HKCU\\K]\nV=\"a\"\n", "line 3: expected [KEY]"},
      {h + "[HKCU\\K]\n\"V\"=42\n", "line 3: a value must be"},
  };
  // Only the start of each message is compared, so text after the prefix may change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<RegFileSection> sections;
    std::string error;
    EXPECT_FALSE(ParseRegFile(c.file, &sections, &error));
    EXPECT_EQ(error.substr(0, c.error_start.size()), c.error_start) << error;
  }
}

TEST(RegFileParse, RootedKeyNames) {
  struct Case {
    const char* text;
    bool ok;
    Root root;
    const char* key;
  };
  // Short (HKCU, HKLM) and long names are accepted in any case, and a trailing backslash is
  // dropped. HKEY_USERS and a name that only starts with HKCU are refused.
  const Case cases[] = {
      {"HKCU", true, Root::CurrentUser, ""},
      {"hkey_local_machine\\SOFTWARE\\X\\", true, Root::LocalMachine, "SOFTWARE\\X"},
      {"HKLM\\SOFTWARE\\Halvorn Software", true, Root::LocalMachine, "SOFTWARE\\Halvorn Software"},
      {"HKEY_USERS\\x", false, {}, ""},
      {"HKCUX\\a", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // root is value-initialised so a refused name still leaves a defined value.
    Root root{};
    std::string key;
    ASSERT_EQ(ParseRootedKey(c.text, &root, &key), c.ok);
    // A refused name's outputs are not checked.
    if (!c.ok) continue;
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(key, c.key);
  }
}

// Runs against the temporary registry TempRegistryTest sets up.
class RegFileTreeTest : public TempRegistryTest {};

TEST_F(RegFileTreeTest, ExportThenImportRestoresTheTree) {
  const std::string original = std::string(kHeader) +
                               "\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n"
                               "@=\"top default\"\n"
                               "\"Escapes\"=\"back\\\\slash \\\"quote\\\" line\\nbreak\"\n"
                               "\"N\"=dword:00000007\n"
                               "\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Empty]\n"
                               "\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Sub]\n"
                               "\"Deep\"=\"x\"\n"
                               "\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Sub\\Leaf]\n"
                               "\"Z\"=dword:ffffffff\n"
                               "\n";
  std::vector<RegFileSection> sections;
  std::string error;
  ASSERT_TRUE(ParseRegFile(original, &sections, &error)) << error;
  ASSERT_EQ(ImportSections(sections, nullptr), ERROR_SUCCESS);

  std::vector<RegFileSection> exported;
  ASSERT_EQ(ExportTree(Root::LocalMachine, "SOFTWARE\\Vendor", &exported), ERROR_SUCCESS);
  std::string text = FormatRegFile(exported);
  // The export lists the key and then its subkeys, the empty one included, in the order written
  // above, with the same header and blank lines, so the text matches byte for byte.
  EXPECT_EQ(text, original);

  // Into an emptied registry, the exported text gives the same export again.
  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE", &software), ERROR_SUCCESS);
  // Vendor is deleted before the re-import, so the second export can only come from the
  // re-imported text.
  ASSERT_EQ(RegDeleteKey(software, "Vendor"), ERROR_SUCCESS);
  RegCloseKey(software);
  ASSERT_TRUE(ParseRegFile(text, &sections, &error)) << error;
  ASSERT_EQ(ImportSections(sections, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(ExportTree(Root::LocalMachine, "SOFTWARE\\Vendor", &exported), ERROR_SUCCESS);
  EXPECT_EQ(FormatRegFile(exported), text);
}

TEST_F(RegFileTreeTest, ImportDeletesKeysAndValues) {
  std::vector<RegFileSection> sections;
  std::string error;
  ASSERT_TRUE(ParseRegFile(std::string(kHeader) + "[HKCU\\A\\B]\n\"Keep\"=\"1\"\n\"Drop\"=\"2\"\n[HKCU\\A\\C]\n",
                           &sections, &error));
  ASSERT_EQ(ImportSections(sections, nullptr), ERROR_SUCCESS);
  // 'Never' and the Nothing key do not exist; deleting them still succeeds.
  ASSERT_TRUE(ParseRegFile(std::string(kHeader) + "[HKCU\\A\\B]\n\"Drop\"=-\n\"Never\"=-\n[-HKCU\\A\\C]\n[-HKCU\\A\\Nothing]\n",
                           &sections, &error));
  ASSERT_EQ(ImportSections(sections, nullptr), ERROR_SUCCESS);

  std::vector<RegFileSection> exported;
  ASSERT_EQ(ExportTree(Root::CurrentUser, "A", &exported), ERROR_SUCCESS);
  // A stays as B's parent with no values. C is gone, and B keeps only Keep.
  EXPECT_EQ(FormatRegFile(exported), std::string(kHeader) + "\n[HKEY_CURRENT_USER\\A]\n\n[HKEY_CURRENT_USER\\A\\B]\n\"Keep\"=\"1\"\n\n");
}

}  // namespace
