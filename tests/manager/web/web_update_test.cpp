// The web update against the project's maker server on loopback: the
// manager offer, the stamps, new and refreshed catalogue entries, news and
// poll, and catalogues that try to write outside the manager's folders.
#include "manager/web/web_update.h"

#include <gtest/gtest.h>

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/core/xml_attributes.h"
#include "manager/web/transfer.h"
#include "manager/web/web_commands.h"
#include "tests/manager/web/maker_server_fixture.h"
#include "tests/manager/web/recording_progress.h"
#include "tests/manager/web/script_server.h"

namespace {
using manager::Attribute;
using manager_test::ConfigXml;
using manager_test::EntryXml;

// kOld matches the stamps of the local entries, as the 'stamps equal to the local ones' case
// relies on. kNew is newer and marks a served document as changed.
constexpr const char* kOld = "2006-12-07 10:00:00";
constexpr const char* kNew = "2007-01-01 00:00:00";

// Builds main.xml: the manager version, its own LMD, then the LMD stamps of the catalogue, news
// and poll. News and poll default to an old stamp, so only tests that pass kNew for them get those
// documents fetched.
std::string MainXml(const std::string& version, const std::string& lmd, const std::string& catalogue = kOld,
                    const std::string& news = "2006-12-01 00:00:00", const std::string& poll = "2006-12-01 00:00:00") {
  return "<Main version=\"" + version + "\" LMD=\"" + lmd + "\"><Screensavers LMD=\"" + catalogue +
         "\"/><News LMD=\"" + news + "\"/><Poll LMD=\"" + poll + "\"/></Main>";
}

// Builds one entry's info document. The screenshot file name defaults to ident.png, and the
// hostile cases pass a path through it or splice other attributes into the result.
std::string InfoXml(const std::string& ident, const std::string& version = "1.0",
                    const std::string& screenshot = "") {
  std::string shot = screenshot.empty() ? ident + ".png" : screenshot;
  return "<Screensaver version=\"" + version + "\" title=\"Title " + ident + "\" filename=\"" + ident +
         "\" install_href=\"@SERVER@/installers/" + ident + "\" install_size=\"10\" screenshot_filename=\"" + shot +
         "\" screenshot_href=\"@SERVER@/shots/" + ident + ".png\" purchase_href=\"@SERVER@/\" register_path=\"HKCU\\x\"/>";
}

// Adds three helpers to WebFixture: publishing a catalogue, running one update through a scripted
// progress sink, and listing the installed files outside the data folder.
class WebUpdateTest : public web_test::WebFixture {
 protected:
  // Serves a catalogue of the given idents (stamp `stamp`) with their info
  // documents and screenshots.
  void ServeCatalogue(const std::vector<std::string>& idents, const std::string& stamp = kNew) {
    // Each listed entry also gets its info at screensavers/<ident>.xml with version 2.0, and a
    // screenshot whose content names the ident. This lets checks tell which picture landed where.
    std::string list = "<Screensavers>";
    for (const std::string& ident : idents) {
      list += "<Screensaver ident=\"" + ident + "\" LMD=\"" + stamp + "\" title=\"Title " + ident + "\"/>";
      Serve("manager/xml/screensavers/" + ident + ".xml", InfoXml(ident, "2.0"));
      Serve("shots/" + ident + ".png", "png of " + ident);
    }
    Serve("manager/xml/screensavers.xml", list + "</Screensavers>");
  }
  // Builds a fresh WebUpdate on every call, so results and failure start empty. answer_yes decides
  // how the recording sink answers questions, and the update runs inside progress_.Run with the
  // sink it hands over.
  manager::web::WebUpdate& Run(bool answer_yes = false) {
    update_ = std::make_unique<manager::web::WebUpdate>(*context_);
    progress_.answer_yes = answer_yes;
    progress_.Run([this](manager::web::ProgressSink& sink) { update_->Run(sink); });
    return *update_;
  }
  // Lists every path below root_ except those under data_, sorted so that two listings compare
  // equal whatever the directory order. A refused catalogue must leave this list unchanged.
  std::vector<std::string> InstallFolderFiles() const {
    std::vector<std::string> files;
    for (auto& item : std::filesystem::recursive_directory_iterator(root_)) {
      std::string path = item.path().string();
      if (path.rfind(data_, 0) != 0) files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  web_test::RecordingProgress progress_;
  std::unique_ptr<manager::web::WebUpdate> update_;
};

TEST_F(WebUpdateTest, ManagerUpdateIsOfferedOnlyForAnotherVersionAfterTheFirstRun) {
  struct Case {
    const char* version;
    std::uint32_t was_first;
    int questions;
  } cases[] = {{"1.2", 1, 0}, {"1.1", 1, 1}, {"9.9", 1, 1}, {"9.9", 0, 0}};
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  Install({"a"});
  LoadManager();
  for (const Case& c : cases) {
    // The flag is written before each case because every run leaves it at 1.
    manager::WriteRegistryDword(manager::ManagerValue("WasFirstWebUpdate"), c.was_first);
    Serve("manager/xml/main.xml", MainXml(c.version, kOld));
    // progress_ lives across runs, so its question count and messages are cleared first.
    progress_.questions = 0;
    progress_.messages.clear();
    auto& update = Run();
    EXPECT_EQ(progress_.questions, c.questions) << c.version << " " << c.was_first;
    EXPECT_EQ(manager::ReadRegistryDword(manager::ManagerValue("WasFirstWebUpdate")), 1u);
    EXPECT_TRUE(update.failure.empty());
    // Equal stamps: nothing new; declining the offer silences that text.
    std::vector<std::string> expected = {manager::web::kNoUpdatesText};
    if (c.questions) expected = {manager::web::kManagerOfferText};
    EXPECT_EQ(progress_.messages, expected) << c.version;
  }
}

TEST_F(WebUpdateTest, NewEntriesComeFirstAsActiveOffersWithTheirScreenshots) {
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  Install({"a"});
  LoadManager();
  std::vector<std::string> idents;
  // Nine new idents are more than the summary lists by name, which forces its 'etc.' line.
  for (int i = 1; i <= 9; ++i) idents.push_back("new" + std::to_string(i));
  ServeCatalogue(idents);
  // Every stamp is kNew, so the catalogue, news and poll are all fetched.
  Serve("manager/xml/main.xml", MainXml("1.2", kNew, kNew, kNew, kNew));
  Serve("manager/xml/news.xml", "<News><Piece date=\"2007-01-01\" text=\"Fresh\" href=\"h\" type=\"new_ss\"/></News>");
  Serve("manager/xml/poll.xml", "<Poll id=\"7\" question=\"Q?\" idanswer=\"\"><Case id=\"1\" label=\"Yes\"/></Poll>");

  auto& update = Run();
  ASSERT_TRUE(update.failure.empty()) << update.failure;
  EXPECT_TRUE(progress_.messages.empty());  // the summary follows instead
  // Each new entry is inserted at the front, so the last listed, new9, ends up first with order 0.
  TiXmlElement* first = document_->screensavers->FirstChildElement("Screensaver");
  EXPECT_EQ(Attribute(*first, "ident"), "new9");
  EXPECT_EQ(Attribute(*first, "order"), "0");
  EXPECT_EQ(Attribute(*first, "active"), "true");
  EXPECT_EQ(Attribute(*first, "LMD"), kNew);
  EXPECT_EQ(manager_test::ReadText(install_ + "Screenshots/new9.png"), "png of new9");
  ASSERT_EQ(update.results.newScreensavers.size(), 9u);
  // available_ holds the same element pointer as the document, so the newest entry heads the
  // available list too.
  EXPECT_EQ(available_.front(), first);
  EXPECT_EQ(Attribute(*document_->news, "LMD"), kNew);
  EXPECT_EQ(Attribute(*document_->news->FirstChildElement("Piece"), "text"), "Fresh");
  EXPECT_EQ(Attribute(*document_->poll, "id"), "7");

  // One section line with the count, seven titles, 'etc.' for the rest, and one line for news: 1 +
  // 7 + 1 + 1 = 10.
  auto lines = manager::web::UpdateSummaryLines(update.results);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_TRUE(lines[0].section);
  EXPECT_EQ(lines[0].text, "9 new screensavers available");
  EXPECT_EQ(lines[1].text, "- Title new1");
  EXPECT_EQ(lines[7].text, "- Title new7");
  EXPECT_EQ(lines[8].text, "etc.");
  EXPECT_EQ(lines[9].text, "'News and Polls' section updated");

  // Saved as it went: a fresh load sees the catalogue, news and poll.
  manager::ConfigurationDocument reloaded;
  reloaded.Load(install_);
  ASSERT_TRUE(reloaded.Validate()) << reloaded.lastError;
  EXPECT_NE(reloaded.FindScreensaver("new5"), nullptr);
  EXPECT_EQ(Attribute(*reloaded.poll, "LMD"), kNew);
  // No downloaded temp file remains after a successful run.
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WebUpdateTest, KnownEntryWithoutItsScreenshotIsFetchedAgainWhateverItsStamp) {
  std::string gone = EntryXml("gone", "0");
  // Points the entry's screenshot href at this test server. 31 is the length of the example URL
  // being replaced.
  gone.replace(gone.find("http://example.invalid/gone.jpg"), 31, server_->url() + "/shots/gone.png");
  WriteConfig(ConfigXml(EntryXml("a", "1") + gone, "a"));
  Install({"a"});
  // The screenshot exists while the manager loads and is removed afterwards, so the update sees
  // the file missing.
  AddScreenshot("gone.jpg");
  LoadManager();
  std::filesystem::remove(install_ + "Screenshots/gone.jpg");
  ServeCatalogue({"a", "gone"}, kOld);  // stamps equal to the local ones
  // Only the catalogue stamp is new. The list is read, but every entry's own stamp matches.
  Serve("manager/xml/main.xml", MainXml("1.2", kNew, kNew));

  // The download waits on another file system where there is one (a move
  // there is a copy).
  std::string shm = "/dev/shm/web-update-test-XXXXXX";
  // If /dev/shm is missing or mkdtemp returns null, other_fs is false and the run uses the
  // fixture's TMPDIR.
  bool other_fs = std::filesystem::is_directory("/dev/shm") && mkdtemp(shm.data());
  if (other_fs) setenv("TMPDIR", shm.c_str(), 1);
  auto& update = Run();
  if (other_fs) {
    // The download staged on the other file system must be gone after it is moved into place.
    EXPECT_TRUE(std::filesystem::is_empty(shm));
    std::filesystem::remove_all(shm);
    // TMPDIR goes back to the fixture's tmp_ for the rest of the test.
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  ASSERT_TRUE(update.failure.empty()) << update.failure;
  // The picture is fetched under the name the entry had when the step began.
  EXPECT_TRUE(std::filesystem::exists(install_ + "Screenshots/gone.jpg"));
  // Only the re-fetched entry counts as new in the results.
  ASSERT_EQ(update.results.newScreensavers.size(), 1u);
  EXPECT_EQ(Attribute(*update.results.newScreensavers[0], "ident"), "gone");
  EXPECT_EQ(Attribute(*document_->FindScreensaver("a"), "version"), "1.0");  // stamp current: untouched
  EXPECT_EQ(Attribute(*document_->screensavers, "LMD"), kNew);
}

TEST_F(WebUpdateTest, HostileCataloguesEndTheRunAndWriteNothing) {
  // 3000 '<' characters in a row make a list whose parse fails on depth or syntax, not on a path.
  std::string deep(3000, '<');
  struct Case {
    const char* name;
    std::string list;  // screensavers.xml
    std::string info;  // screensavers/evil.xml
  } cases[] = {
      {"ident", "<Screensavers><Screensaver ident=\"../evil\" LMD=\"2007\" title=\"E\"/></Screensavers>", ""},
      {"filename", "", InfoXml("evil").replace(InfoXml("evil").find("filename=\"evil\""), 15, "filename=\"../x\"")},
      {"screenshot", "", InfoXml("evil", "1.0", "../../../etc/evil.png")},
      {"deep", "<Screensavers>" + deep + "</Screensavers>", ""},
      {"no root", "<Catalogue/>", ""},
      // A new entry the next start would refuse as a corrupted configuration.
      {"no install_size", "", InfoXml("evil").replace(InfoXml("evil").find("install_size"), 7, "size")},
  };
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  Install({"a"});
  // The manager is reloaded every case so the in-memory document matches the unchanged file.
  // Config text and the file listing are captured before the run and compared after it.
  for (const Case& c : cases) {
    LoadManager();
    std::string before = ReadConfig();
    auto files_before = InstallFolderFiles();
    // main.xml announces a new catalogue stamp each time, so the list is always fetched.
    Serve("manager/xml/main.xml", MainXml("1.2", kNew, kNew));
    Serve("manager/xml/screensavers.xml",
          c.list.empty() ? "<Screensavers><Screensaver ident=\"evil\" LMD=\"2007\" title=\"E\"/></Screensavers>" : c.list);
    Serve("manager/xml/screensavers/evil.xml", c.info.empty() ? InfoXml("evil") : c.info);
    Serve("shots/evil.png", "png");
    auto& update = Run();
    EXPECT_FALSE(update.failure.empty()) << c.name;
    // The failure text is also the last message shown to the user.
    EXPECT_EQ(progress_.messages.back(), update.failure) << c.name;
    EXPECT_EQ(ReadConfig(), before) << c.name;
    EXPECT_EQ(InstallFolderFiles(), files_before) << c.name;
  }
}

TEST_F(WebUpdateTest, BrokenServersEndTheRunWithATextAndChangeNothing) {
  std::string fault;
  // Only main.xml gets an answer. The current fault is read through the captured reference, so one
  // server serves every case.
  web_test::ScriptServer hostile([&fault](const web_test::SeenRequest& r, web_test::Connection& c) {
    if (r.path() != "/manager/xml/main.xml") return;
    if (fault == "loop") c.Send(web_test::Answer("302 Found", "", "Location: /manager/xml/main.xml\r\n"));
    if (fault == "file") c.Send(web_test::Answer("302 Found", "", "Location: file:///etc/passwd\r\n"));
    // 'short' promises 5000 bytes but sends only the five of "<Main" before closing.
    if (fault == "short") c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n<Main");
    if (fault == "stall") c.Stall();
    // Sends a document opened 5000 levels deep and never closed.
    if (fault == "deep") {
      std::string nested;
      for (int i = 0; i < 5000; ++i) nested += "<a>";
      c.Send(web_test::Answer("200 OK", "<Main>" + nested));
    }
    if (fault == "huge") {
      // Without Content-Length, only the reader's size cap can stop the 100 MiB stream.
      c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<Main>");
      std::string block(1 << 20, ' ');
      for (int i = 0; i < 100 && c.Send(block); ++i) {
      }
    }
  });
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  Install({"a"});
  LoadManager();
  // The manager origin is redirected to the hostile server, so main.xml comes from it.
  context_->servers.manager = hostile.Url("");
  // Transfer() is assigned through and read back later, so the short timeouts carry into every
  // run. They are reset to {} at the end of the test.
  manager::web::Transfer().timeouts = {2, 1};
  std::string before = ReadConfig();
  for (const char* name : {"loop", "file", "short", "stall", "deep", "huge"}) {
    fault = name;
    progress_.messages.clear();
    auto& update = Run();
    EXPECT_FALSE(update.failure.empty()) << name;
    // Only the stall, which sends nothing, yields a failure that starts with 'Connection problem'.
    // The other faults report other texts.
    EXPECT_EQ(update.failure.find("Connection problem"), fault == "stall" ? 0 : std::string::npos) << name;
    EXPECT_EQ(progress_.messages, std::vector<std::string>{update.failure}) << name;
    EXPECT_EQ(ReadConfig(), before) << name;
    EXPECT_TRUE(TempFolderEmpty()) << name;
  }
  manager::web::Transfer().timeouts = {};
}

TEST_F(WebUpdateTest, TakenManagerUpdateStartsItsInstallerSilently) {
  WriteConfig(ConfigXml(EntryXml("a", "1"), "a"));
  Install({"a"});
  LoadManager();
  manager::WriteRegistryDword(manager::ManagerValue("WasFirstWebUpdate"), 1);
  Serve("manager/xml/main.xml", MainXml("1.3", kNew));
  std::string marker = root_ + "/installer-ran";
  // The served installer is a shell script that writes its first argument to the marker file, so
  // the test can see how it was started.
  Serve("manager/download/latest/installer", "#!/bin/sh\necho \"$1\" > " + marker + "\n");
  update_ = std::make_unique<manager::web::WebUpdate>(*context_);
  progress_.answer_yes = true;
  // The command runs the update and stores the passed time, 1234, as LastUpdateTime.
  ASSERT_TRUE(manager::web::RunWebUpdateCommand(progress_, *update_, 1234));
  EXPECT_TRUE(update_->results.selfUpdateChosen);
  EXPECT_EQ(manager::ReadRegistryDword(manager::ManagerValue("LastUpdateTime")), 1234u);
  // The installer finishes on its own schedule; the test waits up to 200 * 10 ms = 2 s for the
  // marker.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) usleep(10000);
  EXPECT_EQ(manager_test::ReadText(marker), "/silent\n");
  // Removes the temp file that the shared transfer still holds after downloading the installer.
  manager::web::Transfer().DeleteTempFile();
}

}  // namespace
