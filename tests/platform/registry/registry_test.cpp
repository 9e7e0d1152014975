/*
 * Exercises the platform registry calls directly against one SQLite file per test. Keys and values
 * are created, read back, enumerated and deleted through handles, and RegGetString and RegGetDword
 * read by root and key path. RegistryTest wraps creation and typed writes over the file that
 * TempRegistryTest names in SCREENSAVER_REGISTRY, and changing that variable mid-test takes effect
 * on the next call. Other tests damage the file, swap in another database or a folder, or fork,
 * and expect error codes with the file left as it was. The RegistryFile tests check the choice of
 * file path from the environment alone.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "temp_registry.h"

using namespace platform::registry;

namespace {

class RegistryTest : public TempRegistryTest {
 protected:
  // EXPECT rather than ASSERT lets the test go on with a null handle, and the failing path is
  // printed. Later calls on that handle then fail visibly.
  HKEY Create(HKEY parent, std::string_view path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKey(parent, path, &key), ERROR_SUCCESS) << path;
    return key;
  }
  // The size counts the terminating zero, so "abcdef" is stored as 7 bytes, which the size checks
  // below rely on.
  void SetString(HKEY key, std::string_view name, const std::string& text) {
    ASSERT_EQ(RegSetValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1)), ERROR_SUCCESS);
  }
  void SetDword(HKEY key, std::string_view name, DWORD value) {
    ASSERT_EQ(RegSetValue(key, name, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
  }
  std::vector<std::string> SubkeyNames(HKEY key) {
    std::vector<std::string> names;
    std::string name;
    // Indexes are walked from 0 until the first call that does not succeed. The names come back in
    // the store's enumeration order.
    for (DWORD i = 0; RegEnumKey(key, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
    return names;
  }
};

TEST_F(RegistryTest, CreateOpenAndReadBackBothTypes) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Product");
  SetString(key, "InstallPath", "/opt/product/");
  SetDword(key, "Count", 0xDEADBEEF);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Opened level by level as well as in one go.
  HKEY vendor = nullptr;
  // The key is reached as a path from the root and also step by step. A relative path under an
  // opened handle must resolve the same way.
  ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", &vendor), ERROR_SUCCESS);
  HKEY product = nullptr;
  ASSERT_EQ(RegOpenKey(vendor, "Product", &product), ERROR_SUCCESS);

  DWORD type = REG_NONE;
  char text[64];
  DWORD size = sizeof text;
  ASSERT_EQ(RegQueryValue(product, "InstallPath", &type, text, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 14u);  // 13 characters and the zero
  EXPECT_STREQ(text, "/opt/product/");

  DWORD number = 0;
  size = sizeof number;
  ASSERT_EQ(RegQueryValue(product, "Count", &type, &number, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 0xDEADBEEFu);

  // The same names live apart under the other root.
  HKEY other = nullptr;
  // A failed open must leave the output handle null, not stale.
  EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "SOFTWARE\\Vendor", &other), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(other, nullptr);
  RegCloseKey(product);
  RegCloseKey(vendor);
}

TEST_F(RegistryTest, QuerySizesAndTooSmallBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, "Sizes");
  SetString(key, "Text", "abcdef");
  SetString(key, "Empty", "");
  // A REG_SZ given without its terminating zero is stored the same way.
  ASSERT_EQ(RegSetValue(key, "NoZero", REG_SZ, "xyz", 3), ERROR_SUCCESS);

  struct Case {
    const char* name;
    DWORD buffer;
    LONG result;
    DWORD size_after;
    const char* text;  // expected buffer content on success
  };
  // Size rules as traced through RegQueryValue. With enough room, size becomes the bytes written.
  // With too little room (6 or 0 for the 7-byte "abcdef"), the call returns ERROR_MORE_DATA and
  // size reports the 7 needed. For a missing value, size stays at the 64 passed in. "NoZero" reads
  // as 4 bytes, because the zero was added on store.
  const Case cases[] = {
      {"Text", 7, ERROR_SUCCESS, 7, "abcdef"},
      {"Text", 64, ERROR_SUCCESS, 7, "abcdef"},
      {"Text", 6, ERROR_MORE_DATA, 7, nullptr},  // no room for the zero
      {"Text", 0, ERROR_MORE_DATA, 7, nullptr},
      {"Empty", 1, ERROR_SUCCESS, 1, ""},
      {"NoZero", 4, ERROR_SUCCESS, 4, "xyz"},
      {"Missing", 64, ERROR_FILE_NOT_FOUND, 64, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " buffer " + std::to_string(c.buffer));
    char buffer[64];
    // Filling with '#' lets a failed call be checked for writing even its first byte.
    std::memset(buffer, '#', sizeof buffer);
    DWORD size = c.buffer;
    EXPECT_EQ(RegQueryValue(key, c.name, nullptr, buffer, &size), c.result);
    EXPECT_EQ(size, c.size_after);
    if (c.text) {
      EXPECT_STREQ(buffer, c.text);
    } else {
      EXPECT_EQ(buffer[0], '#') << "nothing may be written on failure";
    }
  }

  // Without a buffer: the type and the size needed.
  DWORD type = REG_NONE;
  DWORD size = 0;
  // A null data pointer with size 0 is a plain size query. It succeeds and reports the 7 bytes a
  // buffer would need.
  ASSERT_EQ(RegQueryValue(key, "Text", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 7u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, RejectsBadArguments) {
  HKEY key = Create(HKEY_CURRENT_USER, "Args");
  DWORD value = 1;
  // A REG_DWORD must be given its full 4 bytes, so 2 is refused.
  EXPECT_EQ(RegSetValue(key, "Short", REG_DWORD, &value, 2), ERROR_INVALID_PARAMETER);
  // Type 3 is refused, so values that are neither REG_SZ nor REG_DWORD are not stored.
  EXPECT_EQ(RegSetValue(key, "Binary", 3, &value, sizeof value), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValue(nullptr, "X", REG_DWORD, &value, sizeof value), ERROR_INVALID_HANDLE);
  // An empty subkey name is refused, so RegDeleteKey can never target the root itself.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A closed handle is refused rather than used.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  // A predefined root is no allocated handle, so closing it succeeds and it stays usable.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, NamesIgnoreCaseButKeepTheirSpelling) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\MixedCase");
  SetDword(key, "Value", 1);
  // The second write matches "Value" without regard to case, so it overwrites that value and adds
  // no new one.
  SetDword(key, "VALUE", 2);  // the same value
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "SOFTWARE\\mixedcase", &again), ERROR_SUCCESS);
  DWORD number = 0;
  DWORD size = sizeof number;
  ASSERT_EQ(RegQueryValue(again, "vAlUe", nullptr, &number, &size), ERROR_SUCCESS);
  EXPECT_EQ(number, 2u);

  std::string name;
  // Enumeration shows one value still spelled as first written, with index 1 already past the end.
  ASSERT_EQ(RegEnumValue(again, 0, &name, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(name, "Value");  // first spelling stays
  EXPECT_EQ(RegEnumValue(again, 1, &name, nullptr), ERROR_NO_MORE_ITEMS);

  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "software", &software), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(software), std::vector<std::string>{"MixedCase"});
  RegCloseKey(software);
  RegCloseKey(again);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumeratesInNameOrderIgnoringCase) {
  HKEY key = Create(HKEY_CURRENT_USER, "Enum");
  for (const char* child : {"beta", "Alpha", "gamma", "Delta"}) RegCloseKey(Create(key, child));
  SetString(key, "", "default");
  SetDword(key, "b", 2);
  SetDword(key, "A", 1);

  // Order ignores case: "Alpha", "beta", "Delta", "gamma". A case-sensitive sort would put "Alpha"
  // and "Delta" before "beta".
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
  std::vector<std::pair<std::string, DWORD>> values;
  std::string name;
  DWORD type = REG_NONE;
  for (DWORD i = 0; RegEnumValue(key, i, &name, &type) == ERROR_SUCCESS; ++i) values.emplace_back(name, type);
  // The default value's empty name sorts before every other name.
  EXPECT_EQ(values, (std::vector<std::pair<std::string, DWORD>>{{"", REG_SZ}, {"A", REG_DWORD}, {"b", REG_DWORD}}));
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTreeAndOnlyIt) {
  HKEY top = Create(HKEY_CURRENT_USER, "Tree");
  HKEY deep = Create(top, "Branch\\Twig\\Leaf");
  SetDword(deep, "Deep", 1);
  // "BranchSibling" starts with "Branch". Deleting "Branch" must not catch keys that merely share
  // its prefix.
  HKEY sibling = Create(top, "BranchSibling");
  SetDword(sibling, "Kept", 7);

  HKEY twig = nullptr;
  // twig is opened before the delete, so a handle into the removed tree is still held afterwards.
  ASSERT_EQ(RegOpenKey(top, "Branch\\Twig", &twig), ERROR_SUCCESS);
  // The name differs in case from "Branch", yet it removes the key together with every key and
  // value below it.
  ASSERT_EQ(RegDeleteKey(top, "BRANCH"), ERROR_SUCCESS);

  HKEY probe = nullptr;
  EXPECT_EQ(RegOpenKey(top, "Branch", &probe), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SubkeyNames(top), std::vector<std::string>{"BranchSibling"});
  DWORD number = 0;
  DWORD size = sizeof number;
  EXPECT_EQ(RegQueryValue(sibling, "Kept", nullptr, &number, &size), ERROR_SUCCESS);

  // Handles into the deleted tree are dead, even once the name exists again.
  RegCloseKey(Create(top, "Branch\\Twig"));
  size = sizeof number;
  // deep's key was removed with its parent, and recreating "Branch\Twig" does not revive the
  // handle. Handles point at the key itself, not at its path.
  EXPECT_EQ(RegQueryValue(deep, "Deep", nullptr, &number, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValue(twig, "New", REG_DWORD, &number, sizeof number), ERROR_KEY_DELETED);
  // Deleting a missing subkey reports ERROR_FILE_NOT_FOUND, not success.
  EXPECT_EQ(RegDeleteKey(top, "Nothing"), ERROR_FILE_NOT_FOUND);

  for (HKEY key : {top, deep, sibling, twig}) RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteValue) {
  HKEY key = Create(HKEY_CURRENT_USER, "Values");
  SetDword(key, "Gone", 1);
  // Deletion matches the name without regard to case, and a second delete finds nothing.
  EXPECT_EQ(RegDeleteValue(key, "gone"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "Gone"), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  // A size-only query also reports a missing value as ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(RegQueryValue(key, "Gone", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesSurviveReopeningTheFile) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Persist");
  SetString(key, "Text", "kept");
  RegCloseKey(key);
  // Another file, then back: the first file is read afresh from disk.
  std::string first = file_;
  // The new file does not exist yet. The lookup must fail there and not return the value cached
  // from the first file.
  setenv("SCREENSAVER_REGISTRY", (folder_ + "/other.sqlite").c_str(), 1);
  std::string text;
  EXPECT_EQ(RegGetString(Root::LocalMachine, "Persist", "Text", &text), ERROR_FILE_NOT_FOUND);
  setenv("SCREENSAVER_REGISTRY", first.c_str(), 1);
  ASSERT_EQ(RegGetString(Root::LocalMachine, "Persist", "Text", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "kept");
  DWORD number = 0;
  // RegGetDword on a string value is refused by type, not by missing name.
  EXPECT_EQ(RegGetDword(Root::LocalMachine, "Persist", "Text", &number), ERROR_UNSUPPORTED_TYPE);
}

TEST_F(RegistryTest, CorruptFileFailsWithoutCrashingOrOverwriting) {
  // 4096 bytes of 'x' are not a valid SQLite file, so every call below must fail with ERROR_BADDB.
  const std::string garbage(4096, 'x');
  { std::ofstream(file_, std::ios::binary) << garbage; }

  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", &key), ERROR_BADDB);
  EXPECT_EQ(key, nullptr);
  DWORD value = 5;
  // Writing to a root handle is refused too, so no call rebuilds the file over the damaged bytes.
  EXPECT_EQ(RegSetValue(HKEY_CURRENT_USER, "V", REG_DWORD, &value, sizeof value), ERROR_BADDB);
  std::string text = "unchanged";
  EXPECT_EQ(RegGetString(Root::CurrentUser, "Software", "V", &text), ERROR_BADDB);
  // On failure the output string keeps what the caller put in it.
  EXPECT_EQ(text, "unchanged");
  // RegLastStoreError carries the file path, so a user can find the damaged file.
  EXPECT_NE(RegLastStoreError().find(file_), std::string::npos);

  std::ifstream in(file_, std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, garbage) << "a damaged file is left for the user to inspect";
}

TEST_F(RegistryTest, ForeignDatabaseIsLeftAlone) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos(id INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", &key), ERROR_BADDB);
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  // group_concat over sqlite_master lists every table. Only "photos" must be left, so the store
  // added no schema of its own to a database it does not recognise.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_master", -1, &query, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "photos");
  sqlite3_finalize(query);
  sqlite3_close(db);
}

TEST_F(RegistryTest, UnopenableFileFails) {
  // A folder where the file should be: cannot be opened as a database.
  setenv("SCREENSAVER_REGISTRY", folder_.c_str(), 1);
  HKEY key = nullptr;
  // The variable names a directory, so opening fails and both writes and reads report ERROR_BADDB.
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", &key), ERROR_BADDB);
  DWORD value = 0;
  EXPECT_EQ(RegGetDword(Root::CurrentUser, "Software", "V", &value), ERROR_BADDB);
}

TEST_F(RegistryTest, ForkedChildUsesItsOwnConnection) {
  HKEY key = Create(HKEY_CURRENT_USER, "Fork");
  SetDword(key, "Parent", 1);
  // The parent has already used the store, so the child inherits that state across fork. The test
  // expects the child to open and write through its own connection.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY child_key = nullptr;
    DWORD value = 2;
    bool ok = RegOpenKey(HKEY_CURRENT_USER, "Fork", &child_key) == ERROR_SUCCESS &&
              RegSetValue(child_key, "Child", REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
    // _exit leaves without running atexit handlers or static destructors, so the child's copy of
    // the process state is not torn down. The exit status tells the parent whether both calls
    // succeeded.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DWORD value = 0;
  // The parent reads what the child committed, then writes again through its own old handle. So
  // the child's use of the file does not disturb the parent's connection.
  EXPECT_EQ(RegGetDword(Root::CurrentUser, "Fork", "Child", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 2u);
  SetDword(key, "ParentAgain", 3);
  RegCloseKey(key);
}

TEST(RegistryFile, LocationFromTheEnvironment) {
  struct Case {
    const char* registry;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // SCREENSAVER_REGISTRY wins when it is set and non-empty. Next comes XDG_CONFIG_HOME, but only
  // as an absolute path. Otherwise the path is built from HOME/.config. Empty strings count as
  // unset, and "relative" is ignored.
  const Case cases[] = {
      {"/x/reg.db", "/cfg", "/home/u", "/x/reg.db"},
      {nullptr, "/cfg", "/home/u", "/cfg/screensavers/registry.sqlite"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/screensavers/registry.sqlite"},
      {"", "", "/home/u", "/home/u/.config/screensavers/registry.sqlite"},
      {nullptr, "relative", "/home/u", "/home/u/.config/screensavers/registry.sqlite"},
  };
  // HOME is saved because later tests and libraries may read it. The other two variables are
  // simply unset afterwards.
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  for (const Case& c : cases) {
    set("SCREENSAVER_REGISTRY", c.registry);
    set("XDG_CONFIG_HOME", c.xdg);
    set("HOME", c.home);
    // Only the environment is set up here, and RegistryFilePath is asked for the path alone, with
    // no file opened.
    EXPECT_EQ(RegistryFilePath(), c.expected);
  }
  unsetenv("SCREENSAVER_REGISTRY");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}

TEST(RegistryFile, DefaultLocationIsCreatedWithItsFolders) {
  // A fresh temporary folder stands in for the config home, so the default location is created
  // where the test can check it and remove it.
  std::string pattern = (std::filesystem::temp_directory_path() / "registry-home-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // This unsets the variable, so the default location under XDG_CONFIG_HOME is the one chosen.
  unsetenv("SCREENSAVER_REGISTRY");
  setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // Neither "config" nor "screensavers" existed before, so creating the first key also made the
  // missing folders.
  EXPECT_TRUE(std::filesystem::exists(pattern + "/config/screensavers/registry.sqlite"));
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(pattern);
}

}  // namespace
