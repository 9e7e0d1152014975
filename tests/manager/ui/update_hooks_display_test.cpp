// The window's Web Update as the program wires it, under Xvfb against the
// maker server on loopback: accepting the first paint's offer fetches the
// server's catalogue into the configuration, saves it, and rebuilds the
// More Screensavers page with the new offers. A picture of that page lands
// in the build folder (tests/manager/ui/update-shots/).

#include <gtest/gtest.h>

#include "manager/core/xml_attributes.h"
#include "manager/ui/model/start_prompts.h"
#include "manager/ui/screensaver_panel.h"
#include "manager/ui/scroll_page.h"
#include "manager/ui/update_hook_commands.h"
#include "manager/ui/update_results_dialog.h"
#include "tests/manager/web/poll_fixture.h"
#include "window_fixture.h"

namespace {
using namespace manager_test;
using manager::ui::CMainWindow;

const ::testing::Environment* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

constexpr const char* kOld = "2006-12-07 10:00:00";
constexpr const char* kNew = "2007-01-01 00:00:00";
constexpr const char* kNewer = "2007-02-01 00:00:00";

class UpdateHooksTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    unsetenv("SCREENSAVER_NO_DIALOGS");
    www_ = root_ + "/data/www/";
    server_ = std::make_unique<web_test::MakerServer>(root_ + "/data");
    ASSERT_FALSE(server_->url().empty());
    web_test::WriteServerNames(server_->url());
    manager::ui::AddUpdateHooks(hooks_);
  }
  void TearDown() override {
    setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
    WindowTest::TearDown();
    server_.reset();
  }
  void Serve(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(www_ + path).parent_path());
    WriteText(www_ + path, text);
  }
  // The server's catalogue: the local entries unchanged, then new offers
  // with their information and screenshots.
  void ServeCatalogue(const std::vector<std::string>& local, const std::vector<std::string>& offers,
                      const std::string& stamp = kNew) {
    std::string list = "<Screensavers>";
    for (const std::string& ident : local) {
      list += "<Screensaver ident=\"" + ident + "\" LMD=\"" + kOld + "\" title=\"" + ident + "\"/>";
    }
    unsigned char shade = 60;
    for (const std::string& ident : offers) {
      list += "<Screensaver ident=\"" + ident + "\" LMD=\"" + stamp + "\" title=\"" + ident + "\"/>";
      Serve("manager/xml/screensavers/" + ident + ".xml",
            "<Screensaver version=\"2.0\" title=\"" + ident + "\" filename=\"" + ident +
                "\" description=\"Fresh from the maker: " + ident + ".\" install_href=\"@SERVER@/installers/" + ident +
                "\" install_size=\"2097152\" screenshot_filename=\"" + ident +
                ".jpg\" screenshot_href=\"@SERVER@/shots/" + ident +
                ".jpg\" purchase_href=\"@SERVER@/\" register_path=\"HKCU\\x\"/>");
      std::filesystem::create_directories(www_ + "shots");
      WriteScreenshot(www_ + "shots/" + ident + ".jpg", shade, 120, 200 - shade);
      shade = static_cast<unsigned char>(shade + 70);
    }
    Serve("manager/xml/screensavers.xml", list + "</Screensavers>");
    Serve("manager/xml/main.xml", "<Main version=\"1.2\" LMD=\"" + stamp + "\"><Screensavers LMD=\"" + stamp +
                                      "\"/><News LMD=\"2006-12-01 00:00:00\"/><Poll LMD=\"2006-12-01 "
                                      "00:00:00\"/></Main>");
  }
  std::vector<manager::ui::CMyScreensaverDialog*> MorePanels() const {
    std::vector<manager::ui::CMyScreensaverDialog*> panels;
    for (wxWindow* child : window_->page(CMainWindow::kMorePage)->GetChildren()) {
      if (auto* panel = dynamic_cast<manager::ui::CMyScreensaverDialog*>(child)) panels.push_back(panel);
    }
    return panels;
  }

  // The menu's Web Update button, found by its label.
  wxWindow* WebUpdateButton() const {
    std::vector<wxWindow*> stack{window_};
    while (!stack.empty()) {
      wxWindow* at = stack.back();
      stack.pop_back();
      if (at != window_ && at->GetLabel() == "Web Update") return at;
      for (wxWindow* child : at->GetChildren()) stack.push_back(child);
    }
    return nullptr;
  }

  std::string www_;
  std::unique_ptr<web_test::MakerServer> server_;
};

TEST_F(UpdateHooksTest, OfferAndButtonFetchTheCatalogueAndRebuildTheOffers) {
  WriteEntries({{"Aurora"}, {"Corridor"}, {"Lagoon", false, false}}, "Aurora");
  ServeCatalogue({"Aurora", "Corridor", "Lagoon"}, {"Nebula", "Tidepool"});
  // The last update was long ago: the first paint offers one, and yes runs it.
  SetDword("LastUpdateTime", static_cast<std::uint32_t>(now_ - manager::kWebUpdateOfferAfter - 60));
  boxes_.answers.push_back({true, false, wxID_OK});
  OpenWindow();
  window_->SetPosition(wxPoint(0, 0));

  ASSERT_FALSE(boxes_.seen.empty());
  EXPECT_TRUE(boxes_.seen[0].question_box);
  EXPECT_EQ(boxes_.seen[0].message, wxString::FromUTF8(manager::kWebUpdateQuestion));
  // No "not available" box; the summary dialog came up after the progress.
  for (const auto& seen : boxes_.seen) {
    EXPECT_NE(seen.message, manager::ui::kWebUpdateNotAvailable);
    EXPECT_NE(seen.message, manager::ui::kNotAvailableYet);
  }
  EXPECT_FALSE(window_->closed());

  // In memory, on disk, and first in the offers.
  for (const char* ident : {"Nebula", "Tidepool"}) {
    TiXmlElement* entry = app_->configuration.FindScreensaver(ident);
    ASSERT_NE(entry, nullptr) << ident;
    EXPECT_EQ(manager::Attribute(*entry, "LMD"), kNew);
    EXPECT_TRUE(std::filesystem::exists(install_ + "Screenshots/" + ident + ".jpg")) << ident;
  }
  manager::ConfigurationDocument saved;
  saved.Load(install_);
  ASSERT_TRUE(saved.Validate()) << saved.lastError;
  EXPECT_NE(saved.FindScreensaver("Nebula"), nullptr);
  EXPECT_NE(saved.FindScreensaver("Tidepool"), nullptr);
  EXPECT_EQ(manager::Attribute(*saved.screensavers, "LMD"), kNew);
  ASSERT_EQ(app_->availableScreensavers.size(), 3u);

  // The page shows one panel per offer, the new ones with their pictures.
  window_->ShowPage(CMainWindow::kMorePage);
  Pump(200);
  auto panels = MorePanels();
  ASSERT_EQ(panels.size(), 3u);
  for (const char* ident : {"Nebula", "Tidepool"}) {
    auto* panel = Panel(ident);
    ASSERT_NE(panel, nullptr) << ident;
    EXPECT_EQ(panel->GetParent(), window_->page(CMainWindow::kMorePage)) << ident;
    EXPECT_TRUE(panel->ItemShown(manager::ui::CMyScreensaverDialog::kDownload)) << ident;
    EXPECT_TRUE(panel->ScreenshotLoaded()) << ident;
  }

  // Later the server has one more; the button updates the page on show.
  ServeCatalogue({"Aurora", "Corridor", "Lagoon", "Nebula", "Tidepool"}, {"Driftwood"}, kNewer);
  const std::size_t boxes_before = boxes_.seen.size();
  wxWindow* button = WebUpdateButton();
  ASSERT_NE(button, nullptr);
  ClickButton(button);
  Pump(200);
  EXPECT_GT(boxes_.seen.size(), boxes_before);  // the summary
  ASSERT_NE(app_->configuration.FindScreensaver("Driftwood"), nullptr);
  EXPECT_EQ(window_->shownPage(), CMainWindow::kMorePage);
  panels = MorePanels();
  ASSERT_EQ(panels.size(), 4u);
  ASSERT_NE(Panel("Driftwood"), nullptr);
  EXPECT_EQ(Panel("Driftwood")->GetParent(), window_->page(CMainWindow::kMorePage));

  const std::string shots = std::string(TEST_OUTPUT_DIR) + "/update-shots/";
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(SaveWindowPicture(window_, shots + "more-after-update.png"));
}

}  // namespace
