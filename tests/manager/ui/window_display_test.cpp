// The manager window driven through its controls under Xvfb: the questions
// at first paint, Apply, closing, what OK saves, the panels and the pages.
// One test also saves pictures of every page and box for a person to look
// at (in the build folder, tests/manager/ui/shots/).

#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "manager/core/rotation_options.h"
#include "manager/core/screensaver_process.h"
#include "manager/ui/about_dialog.h"
#include "manager/ui/answer_button.h"
#include "manager/ui/hover_button.h"
#include "manager/ui/link_label.h"
#include "manager/ui/list_heading.h"
#include "manager/ui/model/start_prompts.h"
#include "manager/ui/news_page.h"
#include "manager/ui/page_button.h"
#include "manager/ui/rotation_options_panel.h"
#include "manager/ui/screensaver_panel.h"
#include "manager/ui/scroll_page.h"
#include "platform/system/system.h"
#include "window_fixture.h"

namespace {
using namespace manager_test;
using manager::ui::CMainWindow;

// Registered at static initialization, so the toolkit is set up before the first test and torn
// down after the last.
const ::testing::Environment* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// The message of each box seen, in the order the boxes came up.
std::vector<wxString> Messages(const BoxAnswers& boxes) {
  std::vector<wxString> messages;
  for (const auto& seen : boxes.seen) messages.push_back(seen.message);
  return messages;
}

std::vector<WindowEntry> SeveralScreensavers() {
  // Aurora, Corridor and Harbour show as enabled panels on the My page, Lantern and Meadow as
  // disabled ones, and Nebula as an offer on the More page (see
  // PanelsShowTheirStateAndMoveBetweenTheGroups).
  return {{"Aurora"}, {"Corridor"}, {"Harbour"}, {"Lantern", true, false}, {"Meadow", true, false},
          {"Nebula", false, true}, {"Orchard", false, true}};
}

// Each case reopens the window with its own registry values, and one prepared No without the tick
// answers any question.
TEST_F(WindowTest, FirstPaintAsksInOrderAndOnlyWhenDue) {
  struct Case {
    const char* name;
    std::uint32_t was_first_configure;
    std::int64_t last_update_ago;
    bool expect_offer;
  } cases[] = {
      {"first opening", 0, 30 * 86400, false},
      {"exactly fourteen days", 1, manager::kWebUpdateOfferAfter, false},
      {"one second more", 1, manager::kWebUpdateOfferAfter + 1, true},
  };
  WriteEntries({{"Aurora"}, {"Corridor"}}, "Aurora");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDword("WasFirstConfigure", c.was_first_configure);
    SetDword("LastUpdateTime", static_cast<std::uint32_t>(now_ - c.last_update_ago));
    boxes_.seen.clear();
    boxes_.answers = {{false, false}};
    OpenWindow();
    if (c.expect_offer) {
      ASSERT_EQ(boxes_.seen.size(), 1u);
      EXPECT_TRUE(boxes_.seen[0].question_box);
      EXPECT_EQ(boxes_.seen[0].message, manager::kWebUpdateQuestion);
      EXPECT_EQ(boxes_.seen[0].caption, "Halvorn Screensaver Manager");
      // A No still stamps LastUpdateTime with now, so the offer waits another full period.
      EXPECT_EQ(GetDword("LastUpdateTime"), static_cast<std::uint32_t>(now_));
    } else {
      EXPECT_TRUE(boxes_.seen.empty());
    }
    // Every case leaves WasFirstConfigure set, the first opening included.
    EXPECT_EQ(GetDword("WasFirstConfigure"), 1u);
    // Closing between cases lets the next OpenWindow paint a fresh window.
    CloseWindow();
  }
}

TEST_F(WindowTest, DoNotAskAgainWithNoThenActivationThenTheEmptyListWarning) {
  // Both entries are disabled and none is current, which brings the empty-list warning after the
  // two questions.
  WriteEntries({{"Aurora", true, false}, {"Corridor", true, false}}, "");
  SetDword("LastUpdateTime", 1);
  SetDword("IsAskActivate", 1);
  // Web update: No with the tick; activation: No.
  boxes_.answers = {{false, true}, {false, false}};
  OpenWindow();
  EXPECT_THAT(Messages(boxes_), testing::ElementsAre(manager::kWebUpdateQuestion, manager::kActivateQuestion,
                                                     manager::kNothingEnabledWarning));
  // The warning carries the exclamation icon, unlike the two questions.
  EXPECT_EQ(boxes_.seen[2].style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
  EXPECT_EQ(GetDword("IsAskWebUpdate"), 0u);
  // A plain No leaves IsAskActivate set, unlike the ticked No given to the web update.
  EXPECT_EQ(GetDword("IsAskActivate"), 1u);
}

TEST_F(WindowTest, AcceptingTheOfferSaysTheWebUpdateIsMissingUnlessOneIsThere) {
  WriteEntries({{"Aurora"}}, "Aurora");
  SetDword("LastUpdateTime", 1);
  // Yes with no hooks_.web_update set leaves only the not-available box after the question.
  boxes_.answers = {{true, false}};
  OpenWindow();
  EXPECT_THAT(Messages(boxes_), testing::ElementsAre(manager::kWebUpdateQuestion,
                                                     manager::ui::kWebUpdateNotAvailable));
  CloseWindow();

  int runs = 0;
  // With a hook in place, the accepted offer calls it once and no box follows the question.
  hooks_.web_update = [&runs](CMainWindow&) { ++runs; };
  SetDword("LastUpdateTime", 1);
  boxes_.seen.clear();
  boxes_.answers = {{true, false}};
  OpenWindow();
  EXPECT_EQ(runs, 1);
  EXPECT_THAT(Messages(boxes_), testing::ElementsAre(manager::kWebUpdateQuestion));
}

TEST_F(WindowTest, ApplyIsEnabledByAnEditAndDisabledByApply) {
  WriteEntries(SeveralScreensavers(), "Aurora");
  OpenWindow();
  EXPECT_FALSE(window_->applyButton()->IsEnabled());
  Panel("Corridor")->ClickItem(manager::ui::CMyScreensaverDialog::kToggle);
  // An edit enables Apply; Apply saves and disables it again but leaves the window open.
  EXPECT_TRUE(window_->applyButton()->IsEnabled());
  ClickButton(window_->applyButton());
  EXPECT_FALSE(window_->applyButton()->IsEnabled());
  EXPECT_FALSE(window_->closed());
  EXPECT_THAT(ReadConfig(), testing::HasSubstr("ident=\"Corridor\""));
  manager::ConfigurationDocument saved;
  saved.Load(install_);
  ASSERT_TRUE(saved.Validate());
  EXPECT_STREQ(saved.FindScreensaver("Corridor")->Attribute("active"), "false");

  // A rotation edit, then a repeated one that changes nothing.
  window_->rotationOptions()->interval()->SetStringSelection("Every week");
  wxCommandEvent choice(wxEVT_CHOICE, window_->rotationOptions()->interval()->GetId());
  choice.SetString("Every week");
  window_->rotationOptions()->interval()->ProcessWindowEvent(choice);
  EXPECT_TRUE(window_->applyButton()->IsEnabled());
  ClickButton(window_->applyButton());
  // Resending the stored interval is refused by the model, so Apply stays disabled.
  window_->rotationOptions()->interval()->ProcessWindowEvent(choice);
  EXPECT_FALSE(window_->applyButton()->IsEnabled());
}

TEST_F(WindowTest, OnlyTheTitleBarAsksAboutUnsavedChanges) {
  WriteEntries(SeveralScreensavers(), "Aurora");
  OpenWindow();
  Panel("Corridor")->Activate();  // a new current one: an edit
  ASSERT_TRUE(window_->applyButton()->IsEnabled());
  // The Cancel button closes at once without a question and discards the edit, so the file still
  // names Aurora.
  ClickButton(window_->FindWindow(wxID_CANCEL));
  EXPECT_TRUE(window_->closed());
  EXPECT_TRUE(boxes_.seen.empty());
  EXPECT_THAT(ReadConfig(), testing::HasSubstr("<Current ident=\"Aurora\""));
  CloseWindow();

  OpenWindow();
  Panel("Corridor")->Activate();
  // A Cancel answer vetoes the title-bar close: Close returns false and the window stays open.
  boxes_.answers = {{false, false, wxID_CANCEL}};
  EXPECT_FALSE(window_->Close());
  EXPECT_FALSE(window_->closed());
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].message, manager::ui::kSaveChangesQuestion);
  // The save question offers Yes, No and Cancel.
  EXPECT_EQ(boxes_.seen[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);

  // A Yes saves the edit, then the window closes.
  boxes_.answers = {{false, false, wxID_YES}};
  EXPECT_TRUE(window_->Close());
  EXPECT_TRUE(window_->closed());
  EXPECT_THAT(ReadConfig(), testing::HasSubstr("<Current ident=\"Corridor\""));
  CloseWindow();

  // Escape is Cancel: no question, nothing saved.
  boxes_.seen.clear();
  OpenWindow();
  Panel("Harbour")->Activate();
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  // Escape arrives as a char-hook event and acts like the Cancel button: no question, and Harbour
  // is not saved.
  window_->ProcessWindowEvent(escape);
  EXPECT_TRUE(window_->closed());
  EXPECT_TRUE(boxes_.seen.empty());
  EXPECT_THAT(ReadConfig(), testing::HasSubstr("<Current ident=\"Corridor\""));
  CloseWindow();

  // Without changes the title bar closes at once.
  boxes_.seen.clear();
  OpenWindow();
  // With no edit the title-bar close asks nothing.
  EXPECT_TRUE(window_->Close());
  EXPECT_TRUE(boxes_.seen.empty());
}

TEST_F(WindowTest, OkWritesTheEditsToTheConfiguration) {
  WriteEntries(SeveralScreensavers(), "Aurora");
  OpenWindow();
  // Disabling the current Aurora passes current to Corridor, the first enabled entry left, with no
  // box.
  Panel("Aurora")->ClickItem(manager::ui::CMyScreensaverDialog::kToggle);  // the current one: Corridor takes over
  EXPECT_THAT(Messages(boxes_), testing::IsEmpty());
  // Meadow goes after Harbour, the last enabled entry, and Aurora stays at the head of the
  // disabled group, ahead of Lantern.
  Panel("Meadow")->ClickItem(manager::ui::CMyScreensaverDialog::kToggle);  // enabled at the end of the enabled group
  auto* options = window_->rotationOptions();
  // SetValue sends no event, so the radio event is built and sent as a click would be.
  options->byRuns()->SetValue(true);
  wxCommandEvent radio(wxEVT_RADIOBUTTON, options->byRuns()->GetId());
  options->byRuns()->ProcessWindowEvent(radio);
  wxCommandEvent text(wxEVT_TEXT, options->runs()->GetId());
  text.SetString("7");
  options->runs()->ProcessWindowEvent(text);
  // 45 is outside the accepted range, so n keeps the 7 sent just before.
  text.SetString("45");  // out of range: ignored
  options->runs()->ProcessWindowEvent(text);
  ClickButton(window_->FindWindow(wxID_OK));
  EXPECT_TRUE(window_->closed());

  manager::ConfigurationDocument saved;
  saved.Load(install_);
  ASSERT_TRUE(saved.Validate()) << saved.lastError;
  auto order = [&saved](const char* ident) {
    TiXmlElement* e = saved.FindScreensaver(ident);
    return std::string(e->Attribute("active")) + ":" + e->Attribute("order");
  };
  EXPECT_EQ(order("Corridor"), "true:1");
  EXPECT_EQ(order("Harbour"), "true:2");
  EXPECT_EQ(order("Meadow"), "true:3");
  EXPECT_EQ(order("Aurora"), "false:4");
  EXPECT_EQ(order("Lantern"), "false:5");
  EXPECT_EQ(saved.CurrentIdent(), "Corridor");
  TiXmlElement* cycling = saved.settings->FirstChildElement("Cycling");
  EXPECT_STREQ(cycling->Attribute("type"), "ByRuns");
  EXPECT_STREQ(cycling->FirstChildElement("ByRuns")->Attribute("n"), "7");
  // Choosing a new count reset already to 0.
  EXPECT_STREQ(cycling->FirstChildElement("ByRuns")->Attribute("already"), "0");
}

TEST_F(WindowTest, PanelsShowTheirStateAndMoveBetweenTheGroups) {
  WriteEntries(SeveralScreensavers(), "Harbour");
  // An installed version below the catalogue's: Update is offered.
  manager::WriteRegistryString("HKCU\\Software\\Test\\Aurora\\Version", "0.9");
  {
    namespace reg = platform::registry;
    reg::HKEY key = nullptr;
    reg::RegCreateKey(reg::HKEY_CURRENT_USER, "Software\\Test\\Aurora", &key);
    // The length 4 counts the three characters of "0.9" and the terminating null.
    reg::RegSetValue(key, "Version", reg::REG_SZ, "0.9", 4);
    reg::RegCloseKey(key);
  }
  OpenWindow();
  auto idents = [this] {
    std::vector<std::string> out;
    for (auto* panel : window_->MyPanelsInOrder()) out.push_back(panel->entry().Attribute("ident"));
    return out;
  };
  // Only the installed entries have panels on the My page; Nebula and Orchard are absent.
  EXPECT_THAT(idents(), testing::ElementsAre("Aurora", "Corridor", "Harbour", "Lantern", "Meadow"));
  EXPECT_TRUE(Panel("Harbour")->IsCurrent());
  // The current panel has no tooltip; the other enabled ones offer to start the rotation from
  // them.
  EXPECT_EQ(Panel("Harbour")->PanelTooltip(), "");
  EXPECT_EQ(Panel("Aurora")->PanelTooltip(), manager::ui::kStartRotationTip);
  EXPECT_TRUE(Panel("Aurora")->ItemShown(manager::ui::CMyScreensaverDialog::kUpdate));
  EXPECT_FALSE(Panel("Corridor")->ItemShown(manager::ui::CMyScreensaverDialog::kUpdate));
  // The toggle reads Enable on a disabled panel and Disable on an enabled one.
  EXPECT_EQ(Panel("Lantern")->ItemLabel(manager::ui::CMyScreensaverDialog::kToggle), "Enable");
  EXPECT_EQ(Panel("Aurora")->ItemLabel(manager::ui::CMyScreensaverDialog::kToggle), "Disable");
  EXPECT_EQ(Panel("Aurora")->toggleTooltipSpeed(), manager::ui::TooltipSpeed::Fast);
  EXPECT_EQ(Panel("Lantern")->toggleTooltipSpeed(), manager::ui::TooltipSpeed::Normal);
  // The disabled heading sits right above the first disabled panel.
  EXPECT_LT(window_->disabledHeading()->GetPosition().y, Panel("Lantern")->GetPosition().y);
  EXPECT_GT(window_->disabledHeading()->GetPosition().y, Panel("Harbour")->GetPosition().y);

  // A click on a disabled panel does nothing; on the current one neither.
  Panel("Lantern")->Activate();
  Panel("Harbour")->Activate();
  EXPECT_FALSE(window_->applyButton()->IsEnabled());

  Panel("Meadow")->ClickItem(manager::ui::CMyScreensaverDialog::kToggle);
  // Enabling Meadow moves it to the end of the enabled group, ahead of Lantern, and its toggle
  // turns to Disable.
  EXPECT_THAT(idents(), testing::ElementsAre("Aurora", "Corridor", "Harbour", "Meadow", "Lantern"));
  EXPECT_EQ(Panel("Meadow")->ItemLabel(manager::ui::CMyScreensaverDialog::kToggle), "Disable");
  EXPECT_LT(Panel("Meadow")->GetPosition().y, window_->disabledHeading()->GetPosition().y);
  Panel("Harbour")->ClickItem(manager::ui::CMyScreensaverDialog::kToggle);
  EXPECT_THAT(idents(), testing::ElementsAre("Aurora", "Corridor", "Meadow", "Harbour", "Lantern"));
  // Disabling the current Harbour puts it at the head of the disabled group and passes current to
  // Aurora, the first enabled entry.
  EXPECT_TRUE(Panel("Aurora")->IsCurrent());
  EXPECT_FALSE(Panel("Harbour")->IsCurrent());

  // Offers: the download caption in megabytes; no toggle.
  window_->pageButton(CMainWindow::kMorePage)->Click();
  EXPECT_EQ(window_->shownPage(), CMainWindow::kMorePage);
  ASSERT_NE(Panel("Nebula"), nullptr);
  EXPECT_EQ(Panel("Nebula")->ItemLabel(manager::ui::CMyScreensaverDialog::kDownload), "Download (3.0 MB)");
  // An offer's panel shows a download caption in megabytes and has no toggle.
  EXPECT_FALSE(Panel("Nebula")->ItemShown(manager::ui::CMyScreensaverDialog::kToggle));
  // The rotation options are not on screen while the More page is shown.
  EXPECT_FALSE(window_->rotationOptions()->IsShownOnScreen());
  Panel("Nebula")->Activate();
  // Activating an offer shows only the not-available-yet box.
  EXPECT_THAT(Messages(boxes_), testing::ElementsAre(manager::ui::kNotAvailableYet));
}

TEST_F(WindowTest, TheKeyboardReachesEveryPartOfAPanel) {
  WriteEntries(SeveralScreensavers(), "Aurora");
  OpenWindow();
  auto* panel = Panel("Corridor");
  panel->SetFocus();
  auto key = [panel](int code, bool shift = false) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.m_shiftDown = shift;
    panel->ProcessWindowEvent(event);
  };
  // Space on the panel itself makes Corridor current.
  key(WXK_SPACE);  // on the panel itself: the rotation starts from it
  EXPECT_TRUE(panel->IsCurrent());
  key(WXK_TAB);  // Preview
  key(WXK_TAB);  // Configure
  // Three Tabs reach the toggle because Corridor has no Update item; Return on it disables
  // Corridor, so current passes back to Aurora.
  key(WXK_TAB);  // the toggle (no Update here)
  key(WXK_RETURN);
  EXPECT_EQ(panel->kind(), manager::PanelKind::Inactive);
  EXPECT_TRUE(Panel("Aurora")->IsCurrent());
}

TEST_F(WindowTest, PageButtonsStayChosenAsAGroup) {
  WriteEntries(SeveralScreensavers(), "Aurora");
  OpenWindow();
  auto* my = window_->pageButton(CMainWindow::kMyPage);
  auto* news = window_->pageButton(CMainWindow::kNewsPage);
  EXPECT_TRUE(my->IsChosen());
  news->SetFocus();
  wxKeyEvent space(wxEVT_KEY_DOWN);
  space.m_keyCode = WXK_SPACE;
  // Space on a page button chooses it and unchooses the others in the group, and shows its page.
  news->ProcessWindowEvent(space);
  EXPECT_TRUE(news->IsChosen());
  EXPECT_FALSE(my->IsChosen());
  EXPECT_EQ(window_->shownPage(), CMainWindow::kNewsPage);
  // Focus alone, even with events pumped, leaves the News button chosen.
  my->SetFocus();  // focus alone chooses nothing
  Pump(50);
  EXPECT_TRUE(news->IsChosen());
  // The news page: dates as links, the poll with its answers.
  ASSERT_NE(window_->vote(), nullptr);
  // The poll shows its three answers; Submit with none chosen brings the make-a-selection box.
  EXPECT_EQ(window_->vote()->answers().size(), 3u);
  window_->vote()->Submit();
  EXPECT_THAT(Messages(boxes_), testing::ElementsAre(manager::ui::kMakeSelectionText));
}

TEST_F(WindowTest, AVotedPollStaysLocked) {
  // The fourth argument records answer 2 as already voted, which the checks below expect to find
  // chosen and locked.
  WriteEntries(SeveralScreensavers(), "Aurora", {}, "2");
  OpenWindow();
  window_->ShowPage(CMainWindow::kNewsPage);
  ASSERT_NE(window_->vote(), nullptr);
  TiXmlElement* chosen = window_->vote()->ChosenAnswer();
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->Attribute("id"), "2");
  EXPECT_FALSE(window_->vote()->submitButton()->IsEnabled());
  // Every answer button is disabled, as is Submit.
  for (auto& [answer, button] : window_->vote()->answers()) EXPECT_FALSE(button->IsEnabled());
}

TEST_F(WindowTest, TheWheelScrollsTwoLinesPerNotch) {
  std::vector<WindowEntry> many;
  // Thirty panels make the page tall enough to scroll.
  for (int i = 0; i < 30; ++i) many.push_back({"S" + std::to_string(100 + i)});
  WriteEntries(many, "S100");
  OpenWindow();
  auto* page = window_->page(CMainWindow::kMyPage);
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  // A rotation of -120 over a delta of 120 is one notch down, which moves the view by 2 units.
  wheel.m_wheelRotation = -120;
  wheel.m_wheelDelta = 120;
  wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
  // Over a panel, too: it reaches the page.
  Panel("S105")->ProcessWindowEvent(wheel);
  EXPECT_EQ(page->GetViewStart().y, 2);
  // Three notches down move it 6 more, to 8; one notch up brings it back to 6.
  wheel.m_wheelRotation = -360;
  page->ProcessWindowEvent(wheel);
  EXPECT_EQ(page->GetViewStart().y, 8);
  wheel.m_wheelRotation = 120;
  page->ProcessWindowEvent(wheel);
  EXPECT_EQ(page->GetViewStart().y, 6);
  int x = 0, step = 0;
  page->GetScrollPixelsPerUnit(&x, &step);
  // At 12 pixels per unit, one notch scrolls 24 pixels.
  EXPECT_EQ(step, 12);
}

TEST_F(WindowTest, AnInstallerThatStartsLocksPreviewSavesAndCloses) {
  WriteEntries(SeveralScreensavers(), "Aurora");
  OpenWindow();
  Panel("Corridor")->Activate();
  // A missing installer returns false, leaves the window open and does not lock the preview.
  EXPECT_FALSE(window_->LaunchInstaller(root_ + "/missing-installer", true));
  EXPECT_FALSE(window_->closed());
  EXPECT_EQ(GetDword("IsLockedPreview"), 0u);

  const std::string installer = root_ + "/installer";
  const std::string record = root_ + "/installer-args";
  // The script writes its arguments to a file, so the test can see how the installer was started.
  WriteText(installer, "#!/bin/sh\necho \"$@\" > " + record + "\n");
  chmod(installer.c_str(), 0755);
  // A started installer locks the preview, saves the pending edit and closes the window.
  EXPECT_TRUE(window_->LaunchInstaller(installer, true));
  EXPECT_TRUE(window_->closed());
  EXPECT_EQ(GetDword("IsLockedPreview"), 1u);
  EXPECT_THAT(ReadConfig(), testing::HasSubstr("<Current ident=\"Corridor\""));
  // The script runs on its own, so the file is polled every 20 ms, up to about 2 seconds.
  for (int i = 0; i < 100 && ReadText(record).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadText(record), "/silent\n");
}

TEST_F(WindowTest, QuestionBoxResultBits) {
  struct Case {
    bool yes, tick;
    int result;
  } cases[] = {{true, false, 1}, {false, false, 2}, {true, true, 5}, {false, true, 6}};
  for (const Case& c : cases) {
    boxes_.answers = {{c.yes, c.tick}};
    manager::ui::CMessageBoxExtent box(nullptr, "Question?");
    EXPECT_EQ(box.ShowModal(), c.result);
  }
}

// Pictures of each page and box, for looking at.
TEST_F(WindowTest, Pictures) {
  const std::string dir = std::string(TEST_OUTPUT_DIR) + "/shots/";
  std::filesystem::create_directories(dir);
  WriteEntries(SeveralScreensavers(), "Corridor");
  OpenWindow();
  window_->SetPosition(wxPoint(0, 0));
  for (int page = 0; page < CMainWindow::kPageCount; ++page) {
    // Each page is reached through its button, and the pump lets it paint before the picture is
    // taken.
    window_->pageButton(static_cast<CMainWindow::Page>(page))->Click();
    Pump(200);
    EXPECT_TRUE(SaveWindowPicture(window_, dir + "page-" + std::to_string(page) + ".png"));
  }
  window_->ShowPage(CMainWindow::kMyPage);
  // The box is shown modeless so it can be photographed without entering a modal loop, then
  // destroyed.
  auto* question = new manager::ui::CMessageBoxExtent(window_, manager::kActivateQuestion);
  question->Show();
  EXPECT_TRUE(SaveWindowPicture(question, dir + "question-box.png"));
  question->Destroy();
  auto* about = new manager::ui::CAboutDialog(window_);
  about->Show();
  EXPECT_TRUE(SaveWindowPicture(about, dir + "about-box.png"));
  about->Destroy();
}

}  // namespace

namespace {

// The top-level X window whose title contains the text, or 0.
// The top-level windows that carry a title, with their titles.
std::vector<std::pair<Window, std::string>> TitledWindows(Display* display) {
  // Looks only at the root's direct children, reading each _NET_WM_NAME as UTF-8 text; windows
  // without that property are left out.
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<std::pair<Window, std::string>> windows;
  // If the tree query fails the list is empty, so callers find no window.
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return windows;
  for (unsigned i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* name = nullptr;
    if (XGetWindowProperty(display, children[i], net_name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &name) == 0 &&
        name) {
      // With 8-bit data, items is the byte count, so the string is built with an explicit length
      // rather than up to a null.
      windows.emplace_back(children[i], std::string(reinterpret_cast<char*>(name), items));
      XFree(name);
    }
  }
  // The child array belongs to Xlib and is freed here.
  if (children) XFree(children);
  return windows;
}

Window FindWindowTitled(Display* display, const std::string& text) {
  // Returns the first substring match in the order the tree query gave.
  for (const auto& [window, title] : TitledWindows(display))
    if (title.find(text) != std::string::npos) return window;
  return 0;
}

// Asks the window to close, as its title bar's close button does.
void SendClose(Display* display, Window window) {
  XEvent event{};
  // A WM_DELETE_WINDOW message under WM_PROTOCOLS is what a window manager sends when the close
  // button is pressed.
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // Flushing sends the event now instead of leaving it in Xlib's queue.
  XFlush(display);
}

// Waits for a window with the title to appear; 0 after the time is up.
Window WaitForWindow(Display* display, const std::string& text, int most_ms) {
  // Polls every 50 ms, so 30000 ms allows up to 600 looks.
  for (int waited = 0; waited < most_ms; waited += 50) {
    if (Window w = FindWindowTitled(display, text)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// Closes the window titled text from the title bar until the process ends
// and gives its exit status. A close that comes while the toolkit is still
// setting the window up can go unheard, so it is sent again every two
// seconds; after most_ms the process is killed and -1 returned, so a lost
// close fails the test instead of hanging it.
int CloseUntilEnded(Display* display, const std::string& text, platform::system::Process process,
                    int most_ms) {
  for (int waited = 0; waited < most_ms; waited += 100) {
    // Once the process has ended, its exit status is collected and returned.
    if (!platform::system::IsProcessRunning(process)) return platform::system::WaitForProcess(process);
    // The close is sent when waited is 0, 2000, 4000 and so on, every twentieth 100 ms step.
    if (waited % 2000 == 0)
      if (Window w = FindWindowTitled(display, text)) SendClose(display, w);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::string open;
  // On timeout, the titles of all open windows go into the failure message; the process is then
  // killed and reaped.
  for (const auto& [window, title] : TitledWindows(display)) open += " \"" + title + "\"";
  ADD_FAILURE() << "still running after closing \"" << text << "\"; windows:" << open;
  kill(process.pid, SIGKILL);
  platform::system::WaitForProcess(process);
  return -1;
}

TEST_F(WindowTest, ConfigureModeOpensTheWindowAndItsBoxesThroughTheToolkit) {
  WriteEntries(SeveralScreensavers(), "Aurora");
  // The program runs on the real clock, against which the fixture's last
  // update is long past: without this the web-update offer would come up at
  // the first paint and hold the close below behind its modal loop.
  SetDword("IsAskWebUpdate", 0);
  // Opens the display named by the environment; the test stops if there is none.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // The program must show real dialogs here; the variable is set again before the display is
  // closed.
  unsetenv("SCREENSAVER_NO_DIALOGS");
  auto run = [](std::vector<std::string> args) {
    return platform::system::StartProcess({SAVER_MANAGER_PATH, std::move(args), "", false});
  };

  // The window opens; closing it from the title bar without edits ends the
  // program at once.
  platform::system::Process manager = run({"/c"});
  const std::string title = "Your convenient tool for effective screensaver management";
  EXPECT_NE(WaitForWindow(display, title, 30000), 0u) << "no manager window";
  // An untouched window closed from the title bar ends the program with status 0.
  EXPECT_EQ(CloseUntilEnded(display, title, manager, 60000), 0);

  // A start-up message of Configure mode is a toolkit dialog with the
  // manager's caption.
  WriteConfig("<Configuration/>");
  manager = run({});
  EXPECT_NE(WaitForWindow(display, "Halvorn Screensaver Manager", 30000), 0u) << "no message dialog";
  // Closing that message ends the program with status 1.
  EXPECT_EQ(CloseUntilEnded(display, "Halvorn Screensaver Manager", manager, 60000), 1);
  setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
  XCloseDisplay(display);
}

}  // namespace
