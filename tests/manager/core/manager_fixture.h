/*
 * Gives each test a fresh temporary tree: an install folder with its subfolders, a system
 * directory, a registry file path and a home directory. SetUp points SCREENSAVER_REGISTRY,
 * SCREENSAVER_SYSTEM_DIR and HOME at them, and TearDown restores HOME and removes the tree. Tests
 * fill the tree with Install, InstallProgram and AddScreenshot, and write configuration.xml
 * through WriteConfig from text built by EntryXml and ConfigXml. They may also set the manager's
 * InstallPath registry value before running the code under test.
 */
#pragma once
// A private install folder, system directory and registry file for one
// test, and small builders for configuration documents.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/registry.h"

namespace manager_test {

// Truncates any earlier content; binary mode writes the bytes as given, with no newline
// translation.
inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened reads as an empty string, which lets tests poll for a file that has
// not been written yet.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A complete Screensaver record whose program and screenshot are named
// after the ident.
inline std::string EntryXml(const std::string& ident, const std::string& order, const std::string& active = "true",
                            const std::string& extra = "") {
  // Names follow Install, with filename the ident and the screenshot ident.jpg, so a record
  // matches the files Install writes; extra goes in verbatim before the closing slash.
  return "<Screensaver LMD=\"2006-12-07 10:00:00\" version=\"1.0\" order=\"" + order + "\" active=\"" + active +
         "\" ident=\"" + ident + "\" title=\"Title " + ident + "\" filename=\"" + ident +
         "\" install_href=\"http://example.invalid/" + ident + ".exe\" install_size=\"1000\" screenshot_filename=\"" +
         ident + ".jpg\" screenshot_href=\"http://example.invalid/" + ident +
         ".jpg\" purchase_href=\"http://example.invalid/" + ident + "\" register_path=\"HKCU\\Software\\Test\\" +
         ident + "\" " + extra + "/>\n";
}

// Defaults to cycling by runs with n 1 and none counted yet, so with these settings a single run
// moves Current on.
struct CyclingXml {
  std::string enabled = "true";
  std::string type = "ByRuns";
  std::string n = "1";
  std::string already = "0";
  std::string interval = "Every day";
  std::string first = "false";
  std::string firsttime = "0000-00-00 00:00:00";
};

inline std::string ConfigXml(const std::string& entries, const std::string& current, const CyclingXml& c = {}) {
  // News, Settings and Poll are always written, since validation rejects a Configuration that
  // lacks News.
  return "<?xml version=\"1.0\" ?>\n"
         "<Configuration LMD=\"2006-12-07 10:00:00\">\n"
         "<Screensavers LMD=\"2006-12-07 10:00:00\" version=\"1\">\n" +
         entries +
         "</Screensavers>\n"
         "<News LMD=\"2006-12-01 00:00:00\"><Piece date=\"2006-12-01\" text=\"t\" href=\"h\" type=\"n\"/></News>\n"
         "<Settings><Current ident=\"" +
         current + "\"/><Cycling enabled=\"" + c.enabled + "\" type=\"" + c.type + "\"><ByRuns n=\"" + c.n +
         "\" already=\"" + c.already + "\"/><ByTime interval=\"" + c.interval + "\" first=\"" + c.first +
         "\" firsttime=\"" + c.firsttime +
         "\"/></Cycling></Settings>\n"
         "<Poll id=\"1\" question=\"q\" LMD=\"2006-12-01 00:00:00\" idanswer=\"0\"><Case id=\"1\" label=\"yes\"/></Poll>\n"
         "</Configuration>\n";
}

class ManagerFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "manager-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX of pattern in place with a unique name and creates that
    // directory, so pattern then holds its path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // install_ ends in a slash and callers append names to it directly; system_ does not, so
    // callers add the slash themselves.
    install_ = root_ + "/install/";
    system_ = root_ + "/system";
    for (const char* sub : {"XML", "NewScreensavers", "Screenshots", "Img", "Help"}) {
      std::filesystem::create_directories(install_ + sub);
    }
    std::filesystem::create_directories(system_);
    registry_ = root_ + "/registry.sqlite";
    setenv("SCREENSAVER_REGISTRY", registry_.c_str(), 1);
    setenv("SCREENSAVER_SYSTEM_DIR", system_.c_str(), 1);
    // The manager edits dot files of the desktop (~/.xscreensaver): never
    // the developer's own.
    home_ = root_ + "/home";
    std::filesystem::create_directories(home_);
    const char* home = std::getenv("HOME");
    // HOME may be unset, so a null pointer is kept out of the string that TearDown restores.
    saved_home_ = home ? home : "";
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", saved_home_.c_str(), 1);
    unsetenv("SCREENSAVER_SYSTEM_DIR");
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string ConfigPath() const { return install_ + "XML/configuration.xml"; }
  void WriteConfig(const std::string& text) const { WriteText(ConfigPath(), text); }
  std::string ReadConfig() const { return ReadText(ConfigPath()); }

  // An executable program in the system directory.
  void InstallProgram(const std::string& name, const std::string& script = "#!/bin/sh\nexit 0\n") const {
    // name may contain a path such as ../outside, and the program is then written outside system_.
    std::string path = system_ + "/" + name;
    WriteText(path, script);
    // Mode 0755 makes the script executable; a test that wants a present but unstartable program
    // sets 0644 afterwards.
    chmod(path.c_str(), 0755);
  }
  void AddScreenshot(const std::string& name) const { WriteText(install_ + "Screenshots/" + name, "jpeg"); }
  // Program and screenshot for each ident.
  void Install(std::initializer_list<const char*> idents) const {
    for (const char* ident : idents) {
      InstallProgram(ident);
      AddScreenshot(std::string(ident) + ".jpg");
    }
  }

  // The manager's registry key with InstallPath pointing at the folder.
  void WriteManagerRegistry(const std::string& install_path) const {
    namespace reg = platform::registry;
    reg::HKEY key = nullptr;
    ASSERT_EQ(reg::RegCreateKey(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn Software\\Screensaver Manager", &key),
              reg::ERROR_SUCCESS);
    reg::RegSetValue(key, "InstallPath", reg::REG_SZ, install_path.c_str(),
                     static_cast<reg::DWORD>(install_path.size() + 1));
    reg::RegCloseKey(key);
  }

  std::string root_, install_, system_, registry_, home_, saved_home_;
};

}  // namespace manager_test
