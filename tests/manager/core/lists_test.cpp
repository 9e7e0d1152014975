// Building the installed and available lists at start.

#include "manager/core/screensaver_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "manager_fixture.h"

namespace {
using namespace manager_test;

// Reads the ident of each element in list order, so ElementsAre checks both which entries a list
// holds and their order.
std::vector<std::string> Idents(const manager::ScreensaverList& list) {
  std::vector<std::string> idents;
  for (TiXmlElement* e : list) idents.push_back(e->Attribute("ident"));
  return idents;
}

class ListsTest : public ManagerFolders {
 protected:
  // Each call overwrites configuration.xml and loads document_ from install_ again, so a test can
  // call it once per case; the lists are built against system_, where Install put the programs.
  void Build(const std::string& entries, const std::string& current) {
    WriteConfig(ConfigXml(entries, current));
    document_.Load(install_);
    ASSERT_TRUE(document_.Validate()) << document_.lastError;
    manager::BuildScreensaverLists(document_, system_, installed_, available_);
  }
  manager::ConfigurationDocument document_;
  manager::ScreensaverList installed_, available_;
};

TEST_F(ListsTest, InstalledSortByOrderStablyAndRenumberOffersReset) {
  // The orders 5, 2 and 2 of c, a and b sort to a, b, c, with a ahead of b only because it comes
  // first among the equal orders; renumbering then writes 1, 2, 3 back.
  Install({"c", "a", "b"});
  AddScreenshot("d.jpg");  // d: offered for download
  // e: neither program nor screenshot
  Build(EntryXml("c", "5") + EntryXml("a", "2") + EntryXml("e", "9") + EntryXml("b", "2") +
            EntryXml("d", "7", "false"),
        "a");
  EXPECT_THAT(Idents(installed_), testing::ElementsAre("a", "b", "c"));
  EXPECT_THAT(Idents(available_), testing::ElementsAre("d"));
  EXPECT_STREQ(document_.FindScreensaver("a")->Attribute("order"), "1");
  EXPECT_STREQ(document_.FindScreensaver("b")->Attribute("order"), "2");
  EXPECT_STREQ(document_.FindScreensaver("c")->Attribute("order"), "3");
  // d, with a screenshot but no program, is only available: its order is reset to 0, and it comes
  // out active although it was written with active false.
  EXPECT_STREQ(document_.FindScreensaver("d")->Attribute("order"), "0");
  EXPECT_STREQ(document_.FindScreensaver("d")->Attribute("active"), "true");
  // e stays in the document untouched.
  EXPECT_STREQ(document_.FindScreensaver("e")->Attribute("order"), "9");
}

TEST_F(ListsTest, ProgramNameLeadingOutOfTheSystemDirectoryIsNotInstalled) {
  Install({"a"});
  // The file really exists one level above system_, so only the name leading out of the directory
  // keeps x from counting as installed.
  InstallProgram("../outside");  // exists at root_/outside
  AddScreenshot("x.jpg");
  testing::internal::CaptureStderr();
  Build(EntryXml("a", "1") +
            "<Screensaver LMD=\"l\" version=\"1\" order=\"2\" active=\"true\" ident=\"x\" title=\"t\" "
            "filename=\"../outside\" install_href=\"h\" install_size=\"1\" screenshot_filename=\"x.jpg\" "
            "screenshot_href=\"h\" purchase_href=\"h\"/>",
        "a");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("../outside"));
  EXPECT_THAT(Idents(installed_), testing::ElementsAre("a"));
  EXPECT_THAT(Idents(available_), testing::ElementsAre("x"));
}

TEST_F(ListsTest, DotNamesTheFolderNotAProgramOrPicture) {
  Install({"a"});
  AddScreenshot("y.jpg");
  // x: program "." (the system folder itself); y: picture "." (Screenshots/).
  testing::internal::CaptureStderr();
  // Replaces the first occurrence of from; each from below must occur in the entry, or find
  // returns npos and replace throws std::out_of_range.
  auto with = [](std::string entry, const std::string& from, const std::string& to) {
    return entry.replace(entry.find(from), from.size(), to);
  };
  // x points at program "." and at y.jpg, which exists, so it is only available; y has no program
  // and its picture "." is the Screenshots folder, so it lands in neither list.
  Build(EntryXml("a", "1") + with(with(EntryXml("x", "2"), "filename=\"x\"", "filename=\".\""), "x.jpg\"", "y.jpg\"") +
            with(EntryXml("y", "3"), "screenshot_filename=\"y.jpg\"", "screenshot_filename=\".\""),
        "a");
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(Idents(installed_), testing::ElementsAre("a"));
  EXPECT_THAT(Idents(available_), testing::ElementsAre("x"));
  EXPECT_STREQ(document_.FindScreensaver("y")->Attribute("LMD"), manager::kStaleStamp);
}

TEST_F(ListsTest, CurrentIsRepairedOnlyTowardsAnEnabledFirstEntry) {
  Install({"p", "q"});
  AddScreenshot("gone.jpg");
  struct Case {
    const char* what;
    std::string p_active;
    std::string current;
    std::string expected;
  } cases[] = {
      {"installed Current stays", "true", "q", "q"},
      {"uninstalled Current moves to an enabled first entry", "true", "gone", "p"},
      {"unknown Current moves too", "true", "nobody", "p"},
      {"empty Current moves too", "true", "", "p"},
      {"disabled first entry leaves Current alone", "false", "gone", "gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // p is the first installed entry (order 1) and gone has only a screenshot; Current moves to p
    // only when it is not an installed ident and p is active.
    Build(EntryXml("p", "1", c.p_active) + EntryXml("q", "2") + EntryXml("gone", "0"), c.current);
    EXPECT_EQ(document_.CurrentIdent(), c.expected);
  }
}

TEST_F(ListsTest, MergedEntryMovesToTheTop) {
  Install({"a", "b", "c"});
  // A newer record for c in NewScreensavers is merged in the build, which puts c first with order
  // 1 and makes it Current although the file named a.
  WriteText(install_ + "NewScreensavers/c.xml", "<Screensaver ident=\"c\" version=\"2.0\"/>");
  Build(EntryXml("a", "1") + EntryXml("b", "2") + EntryXml("c", "3"), "a");
  EXPECT_THAT(Idents(installed_), testing::ElementsAre("c", "a", "b"));
  EXPECT_STREQ(document_.FindScreensaver("c")->Attribute("order"), "1");
  EXPECT_EQ(document_.CurrentIdent(), "c");
}

}  // namespace
