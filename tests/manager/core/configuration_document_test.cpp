// Loading, validating, merging and saving the configuration document.

#include "manager/core/configuration_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "manager/core/xml_guard.h"
#include "manager_fixture.h"

namespace {
using namespace manager_test;
using manager::ConfigurationDocument;

// Only the first occurrence of from is replaced. If from is absent, the test fails but the text
// comes back unchanged, so later checks still run.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "fixture lacks " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Base is a configuration with entries a and b and Current a, and every case below edits it.
class ConfigurationDocumentTest : public ManagerFolders {
 protected:
  std::string Base() const { return ConfigXml(EntryXml("a", "1") + EntryXml("b", "2"), "a"); }
  // Load's result is ignored here, so a failed load shows up only through Validate and lastError.
  bool LoadAndValidate(ConfigurationDocument& document) const {
    document.Load(install_);
    return document.Validate();
  }
};

// Each case removes one piece from a document that would otherwise pass. lastError must name the
// missing element or attribute and its parent. In "first missing attribute wins" both title and
// filename are gone and title is reported, so title is checked before filename.
TEST_F(ConfigurationDocumentTest, ValidationReportsTheFirstMissingPieceInOrder) {
  Install({"a", "b"});
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::string base = Base();
  const Case cases[] = {
      {"no root", "<?xml version=\"1.0\" ?>\n<Other/>\n",
       "element `Configuration' is not appeared in `" + ConfigPath() + "'"},
      {"no Poll", Replace(base, "<Poll id=\"1\" question=\"q\" LMD=\"2006-12-01 00:00:00\" idanswer=\"0\"><Case id=\"1\" label=\"yes\"/></Poll>", ""),
       "element `Poll' is not appeared in `Configuration'"},
      {"catalogue without version", Replace(base, "LMD=\"2006-12-07 10:00:00\" version=\"1\"", "LMD=\"x\""),
       "attribute `version' is not appeared in `Screensavers'"},
      {"entry without purchase_href", Replace(base, "purchase_href=\"http://example.invalid/b\"", ""),
       "attribute `purchase_href' is not appeared in `Screensaver'"},
      {"first missing attribute wins", Replace(Replace(base, "title=\"Title b\"", ""), "filename=\"b\"", ""),
       "attribute `title' is not appeared in `Screensaver'"},
      {"piece without href", Replace(base, "href=\"h\"", ""), "attribute `href' is not appeared in `Piece'"},
      {"no Current", Replace(base, "<Current ident=\"a\"/>", ""), "element `Current' is not appeared in `Settings'"},
      {"no ByTime", Replace(base, "<ByTime interval=\"Every day\" first=\"false\" firsttime=\"0000-00-00 00:00:00\"/>", ""),
       "element `ByTime' is not appeared in `Cycling'"},
      {"ByTime without firsttime", Replace(base, "firsttime=\"0000-00-00 00:00:00\"", ""),
       "attribute `firsttime' is not appeared in `ByTime'"},
      {"poll without idanswer", Replace(base, "idanswer=\"0\"", ""), "attribute `idanswer' is not appeared in `Poll'"},
      {"case without label", Replace(base, "label=\"yes\"", ""), "attribute `label' is not appeared in `Case'"},
  };
  // Every case overwrites the same file and reads it into a fresh document, so no state carries
  // over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteConfig(c.text);
    ConfigurationDocument document;
    EXPECT_FALSE(LoadAndValidate(document));
    EXPECT_EQ(document.lastError, c.error);
  }
}

// Settings and Poll are both renamed away, and the error names Settings, so Settings is checked
// before Poll.
TEST_F(ConfigurationDocumentTest, SettingsMissingIsReportedBeforePoll) {
  std::string text = Replace(Base(), "<Settings>", "<Setting>");
  text = Replace(text, "</Settings>", "</Setting>");
  text = Replace(text, "<Poll ", "<Pol ");
  text = Replace(text, "</Poll>", "</Pol>");
  WriteConfig(text);
  ConfigurationDocument document;
  EXPECT_FALSE(LoadAndValidate(document));
  EXPECT_EQ(document.lastError, "element `Settings' is not appeared in `Configuration'");
}

// The three inputs are an empty file, an unclosed document and no file at all; the remove makes
// the last one real. Load fails with some message, then Validate reports the missing root and
// names the file path where other errors name a parent element.
TEST_F(ConfigurationDocumentTest, MissingOrMalformedFileFailsAtTheRoot) {
  for (const char* text : std::initializer_list<const char*>{"", "<Configuration><Screensavers>", nullptr}) {
    SCOPED_TRACE(text ? text : "(no file)");
    std::filesystem::remove(ConfigPath());
    if (text) WriteConfig(text);
    ConfigurationDocument document;
    EXPECT_FALSE(document.Load(install_));
    EXPECT_FALSE(document.lastError.empty());
    EXPECT_FALSE(document.Validate());
    EXPECT_EQ(document.lastError, "element `Configuration' is not appeared in `" + ConfigPath() + "'");
  }
}

// An empty enabled flag, an empty Current ident and a missing register_path all still validate.
// CurrentIdent then returns the empty string.
TEST_F(ConfigurationDocumentTest, OptionalValuesMayBeEmptyOrMissing) {
  Install({"a", "b"});
  CyclingXml off;
  off.enabled = "";
  WriteConfig(Replace(ConfigXml(EntryXml("a", "1") + EntryXml("b", "2"), "", off), "register_path=\"HKCU\\Software\\Test\\a\"", ""));
  ConfigurationDocument document;
  ASSERT_TRUE(LoadAndValidate(document)) << document.lastError;
  EXPECT_EQ(document.CurrentIdent(), "");
  ASSERT_NE(document.FindScreensaver("a"), nullptr);
  EXPECT_EQ(document.FindScreensaver("A"), nullptr);  // idents match exactly
}

// 200000 nested elements follow each opener: an element, an unfinished processing instruction, a
// comment, a CDATA section or a declaration. Load must stop with the depth error whatever comes
// first.
TEST_F(ConfigurationDocumentTest, DeeplyNestedDocumentIsMalformedNotACrash) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (const char* front : {"<Configuration>", "<?", "<!-- c -->", "<![CDATA[ x ]]>", "<?xml version=\"1.0\"?>"}) {
    SCOPED_TRACE(front);
    WriteConfig(front + deep);
    ConfigurationDocument document;
    EXPECT_FALSE(document.Load(install_));
    EXPECT_EQ(document.lastError, "Document nested too deeply");
    EXPECT_FALSE(document.Validate());
  }
}

// a has its program and screenshot, b lacks its screenshot, and c names one outside Screenshots/.
// Validation still passes. Each entry without a usable screenshot gets kStaleStamp as its LMD, and
// so does the catalogue.
TEST_F(ConfigurationDocumentTest, MissingScreenshotMarksEntryAndCatalogueStale) {
  Install({"a"});
  InstallProgram("b");  // b's screenshot is missing
  // c's screenshot name leads out of Screenshots/ to a file that exists.
  WriteText(install_ + "escape.jpg", "jpeg");
  WriteConfig(ConfigXml(EntryXml("a", "1") + EntryXml("b", "2") +
                            Replace(EntryXml("c", "3"), "screenshot_filename=\"c.jpg\"",
                                    "screenshot_filename=\"../escape.jpg\""),
                        "a"));
  ConfigurationDocument document;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadAndValidate(document)) << document.lastError;
  // The refused screenshot name is reported on stderr.
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("../escape.jpg"));
  EXPECT_STREQ(document.FindScreensaver("a")->Attribute("LMD"), "2006-12-07 10:00:00");
  EXPECT_STREQ(document.FindScreensaver("b")->Attribute("LMD"), manager::kStaleStamp);
  EXPECT_STREQ(document.FindScreensaver("c")->Attribute("LMD"), manager::kStaleStamp);
  EXPECT_STREQ(document.screensavers->Attribute("LMD"), manager::kStaleStamp);

  // With every screenshot present the catalogue stamp stays.
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  ConfigurationDocument fresh;
  ASSERT_TRUE(LoadAndValidate(fresh));
  EXPECT_STREQ(fresh.screensavers->Attribute("LMD"), "2006-12-07 10:00:00");
}

// Each case drops one file into NewScreensavers before loading, then checks Current, the first
// entry and the entry count. Only the last case expects the file to stay on disk.
TEST_F(ConfigurationDocumentTest, NewScreensaverFilesAreMergedAndAlwaysDeleted) {
  Install({"a", "b"});
  struct Case {
    const char* what;
    std::string file;  // NewScreensavers document
    std::string current_after;
    std::string first_ident_after;  // first Screensaver child after the merge
    int entries_after;
    bool file_kept = false;
  };
  const std::string deep = std::string(100000, '<');
  const Case cases[] = {
      {"known ident updates the entry and becomes Current",
       "<Screensaver ident=\"b\" version=\"2.0\" title=\"New B\"/>", "b", "a", 2},
      {"new ident goes first, Current unchanged", "<?xml version=\"1.0\" ?>" + EntryXml("z", "7"), "a", "z", 3},
      {"unparseable file is only deleted", "<Screensaver ident=\"z\"", "a", "a", 2},
      {"ident that is no plain name is refused", "<Screensaver ident=\"../../z\"/>", "a", "a", 2},
      {"document without Screensaver is refused", "<Other ident=\"z\"/>", "a", "a", 2},
      {"over-deep file is refused", "<Screensaver ident=\"z\">" + deep, "a", "a", 2},
      {"deep nesting behind <? is refused", "<?" + Replace(deep, "<", "<a>"), "a", "a", 2},
      {"deep nesting behind a comment is refused", "<!-- x -->" + Replace(deep, "<", "<a>"), "a", "a", 2},
      {"new ident carrying only ident waits for a complete record", "<Screensaver ident=\"z\"/>", "a", "a", 2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteConfig(ConfigXml(EntryXml("a", "1") + EntryXml("b", "2", "false"), "a"));
    // x.xml is written afresh for each case under the same name.
    WriteText(install_ + "NewScreensavers/x.xml", c.file);
    ConfigurationDocument document;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadAndValidate(document)) << document.lastError;
    // The captured stderr is discarded; only the files and the tree are checked.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::filesystem::exists(install_ + "NewScreensavers/x.xml"), c.file_kept);
    // The kept file is removed so the next case starts with an empty folder.
    std::filesystem::remove(install_ + "NewScreensavers/x.xml");
    EXPECT_EQ(document.CurrentIdent(), c.current_after);
    EXPECT_STREQ(document.screensavers->FirstChildElement("Screensaver")->Attribute("ident"),
                 c.first_ident_after.c_str());
    int count = 0;
    // NextSiblingElement has no name here, so every element after the first Screensaver is
    // counted.
    for (auto* e = document.screensavers->FirstChildElement("Screensaver"); e; e = e->NextSiblingElement()) ++count;
    EXPECT_EQ(count, c.entries_after);
    // Whatever was merged, the next start accepts the saved document.
    ASSERT_TRUE(document.Save(install_)) << document.lastError;
    ConfigurationDocument next;
    EXPECT_TRUE(LoadAndValidate(next)) << next.lastError;
  }
}

// While the document fails validation, the installer file stays on disk. After the repair the
// entry is merged and the file is deleted, so merging happens only on a document that validates.
TEST_F(ConfigurationDocumentTest, InstallerFilesWaitWhileTheDocumentFailsValidation) {
  Install({"a"});
  WriteConfig(Replace(ConfigXml(EntryXml("a", "1"), "a"), "idanswer=\"0\"", ""));
  WriteText(install_ + "NewScreensavers/z.xml", EntryXml("z", "1"));
  ConfigurationDocument document;
  EXPECT_FALSE(LoadAndValidate(document));
  EXPECT_TRUE(std::filesystem::exists(install_ + "NewScreensavers/z.xml"));

  // Repaired, the next start merges the entry.
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  ConfigurationDocument repaired;
  ASSERT_TRUE(LoadAndValidate(repaired)) << repaired.lastError;
  EXPECT_NE(repaired.FindScreensaver("z"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(install_ + "NewScreensavers/z.xml"));
}

// version and title from the file replace the old values, while filename and order are kept. After
// the merge active reads "true". The ".XML" suffix is accepted in upper case, and the .txt file is
// left alone.
TEST_F(ConfigurationDocumentTest, MergeOverwritesGivenAttributesAndKeepsTheRest) {
  Install({"a", "b"});
  WriteConfig(ConfigXml(EntryXml("a", "1") + EntryXml("b", "2", "false"), "a"));
  WriteText(install_ + "NewScreensavers/b.XML", "<Screensaver ident=\"b\" version=\"2.0\" title=\"New B\"/>");
  WriteText(install_ + "NewScreensavers/notes.txt", "not a document");
  ConfigurationDocument document;
  ASSERT_TRUE(LoadAndValidate(document));
  TiXmlElement* b = document.FindScreensaver("b");
  EXPECT_STREQ(b->Attribute("version"), "2.0");
  EXPECT_STREQ(b->Attribute("title"), "New B");
  EXPECT_STREQ(b->Attribute("filename"), "b");
  EXPECT_STREQ(b->Attribute("order"), "-1");
  EXPECT_STREQ(b->Attribute("active"), "true");
  EXPECT_TRUE(std::filesystem::exists(install_ + "NewScreensavers/notes.txt"));
}

// The title with & and < must read back unchanged, the file must keep its 0640 mode, and only the
// document may remain in XML/.
TEST_F(ConfigurationDocumentTest, SaveWritesTheTreeBack) {
  Install({"a"});
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  chmod(ConfigPath().c_str(), 0640);
  ConfigurationDocument document;
  ASSERT_TRUE(LoadAndValidate(document));
  document.FindScreensaver("a")->SetAttribute("title", "Changed & <quoted>");
  ASSERT_TRUE(document.Save(install_)) << document.lastError;

  ConfigurationDocument again;
  ASSERT_TRUE(LoadAndValidate(again)) << again.lastError;
  EXPECT_STREQ(again.FindScreensaver("a")->Attribute("title"), "Changed & <quoted>");
  struct stat info {};
  ASSERT_EQ(stat(ConfigPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Only the document is left in the folder: no temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install_ + "XML"), {}), 1);
}

// 0xE9 on its own is not valid UTF-8. Save refuses the tree with "would not read back" and leaves
// the file on disk byte for byte as it was.
TEST_F(ConfigurationDocumentTest, DocumentThatWouldNotReadBackIsNotSaved) {
  Install({"a"});
  const std::string original = ConfigXml(EntryXml("a", "1"), "a");
  WriteConfig(original);
  ConfigurationDocument document;
  ASSERT_TRUE(LoadAndValidate(document));
  // A Latin-1 byte, as a document declaring that encoding could bring in.
  document.FindScreensaver("a")->SetAttribute("title", "Caf\xE9");
  EXPECT_FALSE(document.Save(install_));
  EXPECT_THAT(document.lastError, testing::HasSubstr("would not read back"));
  EXPECT_EQ(ReadConfig(), original);
}

// The description of 100000 characters makes the document larger than the 4096-byte file size
// limit set below.
TEST_F(ConfigurationDocumentTest, FailedSaveLeavesTheOldFileAndSaysWhy) {
  Install({"a"});
  const std::string original = ConfigXml(EntryXml("a", "1"), "a");
  WriteConfig(original);
  ConfigurationDocument document;
  ASSERT_TRUE(LoadAndValidate(document));
  document.FindScreensaver("a")->SetAttribute("description", std::string(100000, 'x').c_str());

  // A file size limit stands in for a full disk: the write stops part way.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // By default SIGXFSZ ends the process when the limit is crossed. Ignored, the write returns an
  // error that Save can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = document.Save(install_);
  // The old limit is restored right after Save, before any check can end the test.
  setrlimit(RLIMIT_FSIZE, &old_limit);

  EXPECT_FALSE(saved);
  EXPECT_THAT(document.lastError, testing::HasSubstr("Cannot write"));
  EXPECT_EQ(ReadConfig(), original);
  // Even a failed save leaves no temporary file in XML/.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install_ + "XML"), {}), 1);

  // The tree is unchanged in memory and goes out with the next save.
  ASSERT_TRUE(document.Save(install_)) << document.lastError;
  EXPECT_THAT(ReadConfig(), testing::HasSubstr(std::string(100000, 'x')));
}

// Leftovers are named .configuration.xml plus a suffix. Save deletes the one made two hours ago
// and keeps the one just written.
TEST_F(ConfigurationDocumentTest, SaveClearsOldLeftoversOfKilledSaves) {
  Install({"a"});
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  const std::string old_leftover = install_ + "XML/.configuration.xml.AbC123";
  const std::string recent = install_ + "XML/.configuration.xml.XyZ789";  // maybe another save in progress
  WriteText(old_leftover, "<Configuration");
  WriteText(recent, "<Configuration");
  auto two_hours_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  std::filesystem::last_write_time(old_leftover, two_hours_ago);
  ConfigurationDocument document;
  ASSERT_TRUE(LoadAndValidate(document));
  ASSERT_TRUE(document.Save(install_));
  EXPECT_FALSE(std::filesystem::exists(old_leftover));
  EXPECT_TRUE(std::filesystem::exists(recent));
}

TEST_F(ConfigurationDocumentTest, SaveIntoMissingFolderFails) {
  ConfigurationDocument document;
  // Saving into a folder that does not exist fails, and the message names the path.
  EXPECT_FALSE(document.Save(root_ + "/nowhere/"));
  EXPECT_THAT(document.lastError, testing::HasSubstr("nowhere"));
}

}  // namespace
