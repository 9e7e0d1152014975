// The progress dialog during a real (slow) download on loopback, Cancel,
// the moving bar of an answer without a length, and the update summary,
// each photographed from the Xvfb screen for a person to look at.
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "manager/ui/progress_dialog.h"
#include "manager/ui/update_results_dialog.h"
#include "manager/web/downloads.h"
#include "manager/web/transfer.h"
#include "platform/system/system.h"
#include "tests/manager/web/script_server.h"

namespace {
using web_test::Connection;
using web_test::ScriptServer;
using web_test::SeenRequest;

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "web_dialogs_display_test";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    // Log messages on standard error: a log window would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
  }
  void TearDown() override { wxEntryCleanup(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

std::string OutputPath(const std::string& name) { return std::string(TEST_OUTPUT_DIR) + "/" + name; }

// Takes a picture of the whole screen; true when a non-blank one arrived.
bool Photograph(const std::string& name) {
  std::string path = OutputPath(name);
  std::filesystem::remove(path);
  std::string command = "import -window root '" + path + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  wxImage image;
  if (!image.LoadFile(path, wxBITMAP_TYPE_PNG)) return false;
  unsigned char first = image.GetData()[0];
  std::size_t bytes = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 3;
  for (std::size_t i = 0; i < bytes; ++i) {
    if (image.GetData()[i] != first) return true;
  }
  return false;
}

manager::ui::CProgressDialog* OpenProgressDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* dialog = dynamic_cast<manager::ui::CProgressDialog*>(window); dialog && dialog->IsShown()) return dialog;
  }
  return nullptr;
}

// Slow bodies: 2 MB in 8 KB steps, with or without a length, over some 15 s:
// the user's Cancel must come first even when taking the screenshot before
// it takes seconds on a busy machine.
void SlowBody(const SeenRequest& request, Connection& connection) {
  bool sized = request.path() == "/sized";
  std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  if (sized) head += "Content-Length: 2097152\r\n";
  if (!connection.Send(head + "\r\n")) return;
  std::string block(8192, 's');
  for (int i = 0; i < 256; ++i) {
    if (!connection.Send(block)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
}

TEST(WebDialogs, ProgressDuringDownloadAndCancelLeavesNothing) {
  ScriptServer server(SlowBody);
  std::string tmp = std::filesystem::temp_directory_path() / "web-dialogs-XXXXXX";
  ASSERT_NE(mkdtemp(tmp.data()), nullptr);
  setenv("TMPDIR", tmp.c_str(), 1);
  for (const char* path : {"/sized", "/unsized"}) {
    std::atomic<bool> photographed{false};
    // A helper thread plays the user: waits a moment, photographs, clicks Cancel.
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      photographed = Photograph(std::string("progress") + (path[1] == 's' ? "-sized" : "-unsized") + ".png");
      wxTheApp->CallAfter([] {
        if (auto* dialog = OpenProgressDialog()) {
          wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
          dialog->GetEventHandler()->ProcessEvent(click);
        }
      });
    });
    manager::ui::DialogProgressRunner runner(nullptr);
    int result = runner.Run([&](manager::web::ProgressSink& progress) {
      manager::web::InstallerDownloadWorker(progress, "Slow Saver", server.Url(path));
    });
    user.join();
    auto& transfer = manager::web::Transfer();
    EXPECT_EQ(result, platform::system::IDCANCEL) << path;
    EXPECT_FALSE(transfer.transferComplete) << path;
    EXPECT_GT(transfer.bytesReceived, 0) << path;
    EXPECT_LT(transfer.bytesReceived, 2097152) << path;
    EXPECT_TRUE(photographed) << path;
    transfer.DeleteTempFile();
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << path;
  }
  unsetenv("TMPDIR");
  std::filesystem::remove_all(tmp);
}

TEST(WebDialogs, SummaryListsSevenTitlesThenEtc) {
  manager::web::WebUpdateResults results;
  std::vector<std::unique_ptr<TiXmlElement>> entries;
  for (int i = 1; i <= 9; ++i) {
    entries.push_back(std::make_unique<TiXmlElement>("Screensaver"));
    entries.back()->SetAttribute("title", ("Screensaver number " + std::to_string(i)).c_str());
    results.newScreensavers.push_back(entries.back().get());
  }
  results.updatedScreensavers.push_back(entries[0].get());
  results.newsUpdated = true;
  std::string install = std::string(TEST_BUILD_DIR) + "/content/manager/install/";
  manager::ui::CDialogUpdateResults dialog(nullptr, results, install);
  bool photographed = false;
  wxSize size;
  dialog.CallAfter([&] {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    wxTheApp->Yield(true);
    photographed = Photograph("update-summary.png");
    size = dialog.GetClientSize();
    dialog.EndModal(wxID_OK);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_TRUE(photographed);
  EXPECT_GE(size.x, 330);
  // 13 lines (2 + 7 + 1 + 1 + 1 + 1) cannot fit in less than 13 * 16 pixels.
  EXPECT_GE(size.y, 13 * 16);
}

}  // namespace
