// Hostile registry contents and ".reg" files: values of the wrong type or
// size, rows another tool wrote into the store, and import files that lie.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "manager/core/registry_path.h"
#include "platform/registry/reg_file.h"
#include "platform/registry/registry.h"
#include "saver/engine/saver_settings.h"
#include "saver/host/settings_store.h"
#include "tests/hostile/hostile_case.h"

namespace hostile {
namespace {

namespace reg = platform::registry;

// Returns a handle to the saver's settings key under the current user, creating the key if it is
// absent; each caller closes it with RegCloseKey.
reg::HKEY SettingsKey() {
  reg::HKEY key = nullptr;
  // EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions returning
  // void; on failure the row goes on with a null key and fails at its next check.
  EXPECT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, saver::kSettingsKey, &key), reg::ERROR_SUCCESS);
  return key;
}

// Stores one well-formed 4-byte REG_DWORD value under the given name.
void SetDword(reg::HKEY key, const char* name, reg::DWORD value) {
  // A fatal failure here returns only from SetDword, not from the calling row, so the row keeps
  // running and its later checks fail as well.
  ASSERT_EQ(reg::RegSetValue(key, name, reg::REG_DWORD, &value, sizeof value), reg::ERROR_SUCCESS);
}

// Rewrites one stored value's row behind the registry's back, as another
// program with SQLite could.
void RewriteRow(const Sandbox& box, const std::string& set_clause, const std::string& name) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(box.registry.c_str(), &db), SQLITE_OK);
  // The name and the clause are pasted into the statement as given, so callers pass only fixed
  // names and SQL fragments aimed at the vals table's type and data columns.
  const std::string sql = "UPDATE vals SET " + set_clause + " WHERE name = '" + name + "'";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // Exactly one changed row proves the value was written beforehand and the rewrite hit it; a
  // misspelt name would otherwise change nothing and the row would test the wrong thing.
  EXPECT_EQ(sqlite3_changes(db), 1);
  // Reached even when the update fails, because EXPECT does not return.
  sqlite3_close(db);
}

// The saver's settings after loading over the defaults of a fresh record.
saver::SaverSettings LoadedSettings() {
  saver::SaverSettings settings;
  // Stored values overwrite fields of the default record, so a refused value leaves that field
  // equal to SaverSettings{} and the rows compare against that.
  saver::ApplyStoredSettings(settings);
  return settings;
}

// The expected-outcome text is built from the error fragment; content and error are captured by
// value because the check runs after this call has returned.
Row RegFileRefused(std::string name, std::string input, std::string content, std::string error) {
  return {std::move(name), std::move(input), "the file is refused with \"" + error + "\"; nothing is imported",
          [content, error](const Sandbox&) {
            std::vector<reg::RegFileSection> sections;
            std::string said;
            // The sections vector is only an output slot; the row checks the failure and the
            // message, not what was parsed before it.
            EXPECT_FALSE(reg::ParseRegFile(content, &sections, &said));
            // The fragment names the offending line, so the parser must report where it stopped
            // and not just that it failed.
            EXPECT_NE(said.find(error), std::string::npos) << said;
          }};
}

}  // namespace

std::vector<Row> RegistryRows() {
  std::vector<Row> rows;
  rows.push_back({"SaverSettingAsText", "the saver's Width stored as REG_SZ \"1234\"",
                  "the saver ignores it and keeps its default width; the other settings still load",
                  [](const Sandbox&) {
                    reg::HKEY key = SettingsKey();
                    // Size 5 counts the terminating NUL of "1234".
                    ASSERT_EQ(reg::RegSetValue(key, "Width", reg::REG_SZ, "1234", 5), reg::ERROR_SUCCESS);
                    // A valid Height next to the bad Width shows that one refused value does not
                    // stop the rest from loading.
                    SetDword(key, "Height", 480);
                    reg::RegCloseKey(key);
                    const saver::SaverSettings settings = LoadedSettings();
                    EXPECT_EQ(settings.Width, saver::SaverSettings{}.Width);
                    EXPECT_EQ(settings.Height, 480);
                  }});
  rows.push_back({"DwordOfTwoBytes", "a REG_DWORD write of 2 bytes",
                  "refused with ERROR_INVALID_PARAMETER; nothing is stored",
                  [](const Sandbox&) {
                    reg::HKEY key = SettingsKey();
                    // Two bytes where REG_DWORD needs four.
                    const std::uint16_t small = 7;
                    EXPECT_EQ(reg::RegSetValue(key, "Width", reg::REG_DWORD, &small, sizeof small),
                              reg::ERROR_INVALID_PARAMETER);
                    reg::DWORD type = 0, size = 0;
                    // With no data buffer the query only probes for the value;
                    // ERROR_FILE_NOT_FOUND shows the refused write stored nothing, not even a
                    // partial value.
                    EXPECT_EQ(reg::RegQueryValue(key, "Width", &type, nullptr, &size), reg::ERROR_FILE_NOT_FOUND);
                    reg::RegCloseKey(key);
                  }});
  rows.push_back({"ForeignTypeInStore", "a value row of type 7 (not REG_SZ or REG_DWORD) written by another tool",
                  "typed reads refuse it; the saver keeps its default",
                  [](const Sandbox& box) {
                    reg::HKEY key = SettingsKey();
                    // The honest write creates the row RewriteRow then alters; without it the
                    // single-change check fails.
                    SetDword(key, "Height", 480);
                    reg::RegCloseKey(key);
                    // Four bytes of data keep the size right for a DWORD, so only the type can be
                    // the reason for the refusal.
                    RewriteRow(box, "type = 7, data = x'01020304'", "Height");
                    reg::DWORD value = 0;
                    // Reads by root and path rather than through an open handle, the typed-read
                    // route.
                    EXPECT_EQ(reg::RegGetDword(reg::Root::CurrentUser, saver::kSettingsKey, "Height", &value),
                              reg::ERROR_UNSUPPORTED_TYPE);
                    EXPECT_EQ(LoadedSettings().Height, saver::SaverSettings{}.Height);
                  }});
  rows.push_back({"DwordRowTooWide", "a REG_DWORD row holding 4294967298 (33 bits), written by another tool",
                  "the value reads as a corrupt entry, not as its low 32 bits; the saver keeps its default",
                  [](const Sandbox& box) {
                    reg::HKEY key = SettingsKey();
                    SetDword(key, "Width", 1024);
                    // 4294967298 is 2^32 + 2; a read that truncated to 32 bits would give 2, which
                    // the ERROR_BADDB check rules out.
                    RewriteRow(box, "data = 4294967298", "Width");
                    // The buffer holds a full DWORD, so the error cannot come from a size
                    // mismatch.
                    reg::DWORD type = 0, value = 0, size = sizeof value;
                    EXPECT_EQ(reg::RegQueryValue(key, "Width", &type, &value, &size), reg::ERROR_BADDB);
                    reg::RegCloseKey(key);
                    EXPECT_EQ(LoadedSettings().Width, saver::SaverSettings{}.Width);
                  }});
  rows.push_back({"DwordRowAsText", "a REG_DWORD row holding the text '12abc', written by another tool",
                  "the value reads as a corrupt entry; the saver keeps its default",
                  [](const Sandbox& box) {
                    reg::HKEY key = SettingsKey();
                    SetDword(key, "Width", 1024);
                    reg::RegCloseKey(key);
                    // A quoted SQL literal stores text in a DWORD row; a parser reading leading
                    // digits would give 12, which the default check rules out.
                    RewriteRow(box, "data = '12abc'", "Width");
                    EXPECT_EQ(LoadedSettings().Width, saver::SaverSettings{}.Width);
                  }});
  rows.push_back({"ManagerDwordFromText", "a manager value read as DWORD that is stored as REG_SZ",
                  "the read gives 0, as for a missing value",
                  [](const Sandbox&) {
                    const std::string path = "HKLM\\SOFTWARE\\Halvorn Software\\Screensaver Manager\\IsAskActivate";
                    // Writes the value as REG_SZ under the manager's key in HKLM, so the later
                    // DWORD read meets a type mismatch.
                    manager::WriteRegistryString(path, "1");
                    // A type mismatch gives the same 0 as an absent value, so callers cannot tell
                    // the two apart.
                    EXPECT_EQ(manager::ReadRegistryDword(path), 0u);
                  }});
  rows.push_back(RegFileRefused("RegFileHexValue", "a .reg file with a hex: (binary) value",
                                "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Test]\n\"Blob\"=hex:01,02,03\n", "line 4"));
  rows.push_back(RegFileRefused("RegFileDwordTooLong", "a .reg file with dword:123456789 (nine digits)",
                                "REGEDIT4\n[HKCU\\Software\\Test]\n\"A\"=dword:123456789\n", "line 3"));
  rows.push_back(RegFileRefused("RegFileForeignRoot", "a .reg file for HKEY_CLASSES_ROOT",
                                "REGEDIT4\n[HKEY_CLASSES_ROOT\\exefile\\shell]\n@=\"x\"\n", "line 2"));
  rows.push_back({"RegFileBrokenUtf16", "a UTF-16LE .reg file with lone surrogates and an odd last byte",
                  "lone surrogates read as U+FFFD, the odd byte is dropped, the rest reads",
                  [](const Sandbox&) {
                    const std::u16string text =
                        u"Windows Registry Editor Version 5.00\r\n[HKCU\\Software\\Test]\r\n\"Name\"=\"a\xD800" u"b\xDC00\"\r\n";
                    // FF FE is the UTF-16LE byte order mark.
                    std::string bytes = "\xFF\xFE";
                    // Each code unit is written low byte first, as UTF-16LE requires.
                    for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
                    // One extra byte leaves an odd byte count, so the final code unit is
                    // incomplete.
                    bytes += 'x';
                    std::vector<reg::RegFileSection> sections;
                    std::string error;
                    ASSERT_TRUE(reg::ParseRegFile(bytes, &sections, &error)) << error;
                    ASSERT_EQ(sections.size(), 1u);
                    ASSERT_EQ(sections[0].values.size(), 1u);
                    // EF BF BD is the UTF-8 form of U+FFFD, so the value reads as a, replacement,
                    // b, replacement.
                    EXPECT_EQ(sections[0].values[0].text, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
                  }});
  return rows;
}

}  // namespace hostile
