// Installer downloads against the maker server: a real self-extracting
// installer run silently, the checksum guard, the status text, cancelling
// and failing downloads, none of which may leave a temporary file behind.
#include "manager/web/downloads.h"

#include <gtest/gtest.h>

#include "manager/core/xml_attributes.h"
#include "manager/web/transfer.h"
#include "manager/web/web_commands.h"
#include "tests/manager/web/maker_server_fixture.h"
#include "tests/manager/web/recording_progress.h"

namespace {
using manager::web::InstallOutcome;

// Each test starts from a configuration with no screensavers, which the manager loads before the
// test body runs.
class DownloadsTest : public web_test::WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    WriteConfig(manager_test::ConfigXml("", ""));
    LoadManager();
  }
  // An installer of the program "demo" made by the project's tool.
  std::string MakeInstaller() {
    // The staged tree has bin, Screenshots and NewScreensavers folders; the first test expects
    // their files to land in the system folder and the install folder.
    std::string stage = root_ + "/stage";
    std::filesystem::create_directories(stage + "/bin");
    std::filesystem::create_directories(stage + "/Screenshots");
    std::filesystem::create_directories(stage + "/NewScreensavers");
    manager_test::WriteText(stage + "/bin/demo", "#!/bin/sh\nexit 0\n");
    manager_test::WriteText(stage + "/Screenshots/demo.png", "png");
    manager_test::WriteText(stage + "/NewScreensavers/demo.xml", "<Screensaver ident=\"demo\"/>");
    std::string out = www_ + "installers/demo";
    std::filesystem::create_directories(www_ + "installers");
    // Each path is wrapped in single quotes for the shell; the script gets the staged tree, the
    // title Demo and the output path inside the served folder.
    std::string command = std::string("bash '") + std::getenv("TEST_SOURCE_DIR") +
                          "/tools/installer/make-installer.sh' '" + stage + "' Demo '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
  }
  // The checksum attribute is set only when a value is given, so an empty string makes a download
  // with no checksum check.
  TiXmlElement Entry(const std::string& href, const std::string& sha = "") {
    TiXmlElement entry("Screensaver");
    entry.SetAttribute("title", "Demo");
    entry.SetAttribute("install_href", (server_->url() + href).c_str());
    if (!sha.empty()) entry.SetAttribute("install_sha256", sha.c_str());
    return entry;
  }
  web_test::RecordingProgress progress_;
};

TEST_F(DownloadsTest, SilentInstallerPutsProgramScreenshotAndEntryInPlace) {
  std::string installer = MakeInstaller();
  std::string sha = manager::web::FileSha256(installer);
  ASSERT_EQ(sha.size(), 64u);
  // The first pass runs without a checksum and the second with the true one; removing the program
  // before each pass shows that this run put it back.
  for (std::string checksum : {std::string(), sha}) {
    std::filesystem::remove_all(system_ + "/demo");
    auto run = manager::web::RunDownloadCommand(*context_, progress_, Entry("/installers/demo", checksum), true);
    EXPECT_EQ(run.outcome, InstallOutcome::Finished) << run.message;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(system_ + "/demo"));
    EXPECT_TRUE(std::filesystem::exists(install_ + "Screenshots/demo.png"));
    EXPECT_TRUE(std::filesystem::exists(install_ + "NewScreensavers/demo.xml"));
    EXPECT_TRUE(TempFolderEmpty());
  }
}

TEST_F(DownloadsTest, WrongChecksumMissingFileAndCancelRunNothingAndLeaveNoTempFile) {
  MakeInstaller();
  // The checksum case gives 64 characters, the right length for a SHA-256 hex digest but a wrong
  // value, so only the comparison can reject it.
  struct Case {
    const char* name;
    std::string href, sha;
    int cancel_after;
    InstallOutcome outcome;
  } cases[] = {
      {"checksum", "/installers/demo", std::string(64, 'a'), -1, InstallOutcome::Failed},
      {"404", "/installers/none", "", -1, InstallOutcome::Failed},
      {"cancel", "/installers/demo", "", 1, InstallOutcome::Cancelled},
  };
  for (const Case& c : cases) {
    // The recorder is shared by all cases, so its cancel point and percentages are reset before
    // each run.
    progress_.cancel_after = c.cancel_after;
    progress_.percents.clear();
    auto run = manager::web::RunDownloadCommand(*context_, progress_, Entry(c.href, c.sha), true);
    EXPECT_EQ(run.outcome, c.outcome) << c.name;
    EXPECT_FALSE(run.message.empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(system_ + "/demo")) << c.name;
    EXPECT_TRUE(TempFolderEmpty()) << c.name;
  }
}

TEST_F(DownloadsTest, StatusTextShowsSizeInMegabytesAndARisingPercentage) {
  // 5242880 bytes is 5 MiB, shown as 5.0MB; with 1280 status lines after the first, each piece is
  // 5242880 / 1280 = 4096 bytes.
  Serve("installers/big", std::string(5242880, 'b'));
  progress_.Run([&](manager::web::ProgressSink& sink) {
    manager::web::InstallerDownloadWorker(sink, "Big", server_->url() + "/installers/big");
  });
  // Transfer() keeps the state of the last download, including its temporary file, which stays
  // until DeleteTempFile is called.
  ASSERT_TRUE(manager::web::Transfer().transferComplete);
  ASSERT_EQ(progress_.statuses.size(), 1u + 1280u);  // the first line, then one per piece
  EXPECT_EQ(progress_.statuses[1], "Downloading Big (size: 5.0MB): 0%");
  EXPECT_EQ(progress_.statuses.back(), "Downloading Big (size: 5.0MB): 100%");
  // Sorted percentages mean the reported progress never goes back.
  EXPECT_TRUE(std::is_sorted(progress_.percents.begin(), progress_.percents.end()));
  EXPECT_EQ(progress_.titles.back(), "Download New Screensaver");
  manager::web::Transfer().DeleteTempFile();
  EXPECT_TRUE(TempFolderEmpty());
}

}  // namespace
