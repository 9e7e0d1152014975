// The settings dialog and the About box on a real (Xvfb) display, driven by
// events sent to their controls and by keys through the X server. The
// screenshots go to <build>/test-output/saver-config/ (or the folder named
// by SCREENSHOT_FOLDER there).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/recording_backend.h"
#include "saver/host/config_dialog_model.h"
#include "saver/host/default_table.h"
#include "saver/host/text_table.h"
#include "saver/ui/about_dialog.h"
#include "saver/ui/config_dialog.h"
#include "saver/ui/run_config_dialog.h"
#include "saver/ui/table_text.h"
#include "tests/platform/registry/temp_registry.h"
#include "tests/saver/host/settings_registry.h"

namespace {

using saver::ui::CAboutDialog;
using saver::ui::CConfigDialog;
namespace id = saver::config_id;
namespace gfx = platform::gfx;
using namespace settings_registry;

class WxEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // The name and the argv array have static storage, so they stay alive after SetUp returns, and
    // the name is a writable char array because argv holds char* pointers.
    static char name[] = "config_dialog_display_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    // If the toolkit cannot start (for example, when there is no X display), the assertion fails
    // the global setup.
    ASSERT_TRUE(saver::ui::StartToolkit(argc, argv)) << "no display";
  }
  void TearDown() override { saver::ui::StopToolkit(); }
};
// Registering at namespace scope adds the environment before RUN_ALL_TESTS, so the toolkit starts
// once for the whole binary. Google Test owns the new'd object, and the pointer is kept only to
// make the call.
[[maybe_unused]] testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new WxEnvironment);

// Looks up the id only among the dialog's descendants. A missing id and a control of another type
// both give nullptr. That is recorded as a failure naming the id, but the pointer is still
// returned.
template <class Control>
Control* Find(wxWindow& dialog, int control_id) {
  auto* control = dynamic_cast<Control*>(wxWindow::FindWindowById(control_id, &dialog));
  EXPECT_NE(control, nullptr) << "control " << control_id;
  return control;
}

// Lets the toolkit and the X server catch up.
void Settle(int rounds = 10) {
  // Each round handles pending events and then sleeps 20 ms, so the default of 10 rounds gives
  // roughly 200 ms. Passing true to Yield returns at once instead of asserting when a yield is
  // already in progress.
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(20);
  }
}

// Builds the command event a user action would produce and runs it through the control's handlers
// synchronously. It then drains events queued meanwhile, so the dialog's reaction has finished
// before the test checks anything.
void Send(wxWindow* control, wxEventType type, int value) {
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  event.SetInt(value);
  control->HandleWindowEvent(event);
  wxTheApp->ProcessPendingEvents();
}
void Click(wxCheckBox* box) {
  // SetValue alone raises no checkbox event in wx, so the event is sent explicitly with the new
  // state.
  box->SetValue(!box->GetValue());
  Send(box, wxEVT_CHECKBOX, box->GetValue());
}
void Choose(wxChoice* list, int line) {
  // SetSelection does not raise wxEVT_CHOICE, so the handler only runs through Send.
  list->SetSelection(line);
  Send(list, wxEVT_CHOICE, line);
  Settle();  // the lists are rebuilt after the choice
}
void Slide(wxSlider* slider, int position) {
  slider->SetValue(position);
  Send(slider, wxEVT_SLIDER, position);
}
// Fires the button's handlers as a click would, without the mouse. The int value is unused, so 0
// is passed.
void Press(wxDialog& dialog, int button_id) { Send(Find<wxButton>(dialog, button_id), wxEVT_BUTTON, 0); }

// Runs the dialog modally; `actions` runs once it is up and must end it.
int RunModal(wxDialog& dialog, std::function<void()> actions) {
  // ShowModal blocks in its own event loop, so the actions are queued with CallAfter to run inside
  // that loop. Settle first lets the dialog map and lay out before the actions touch it.
  dialog.CallAfter([actions] {
    Settle();
    actions();
  });
  // Returns the code the dialog ended with; the tests compare it with wxID_OK or wxID_CANCEL.
  return dialog.ShowModal();
}

std::string OutputDir() {
  const char* build = std::getenv("TEST_BINARY_DIR");
  const char* folder = std::getenv("SCREENSHOT_FOLDER");
  // Without TEST_BINARY_DIR the folder falls back to the current directory, for example
  // ./test-output/saver-config.
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "test-output" /
                              (folder ? folder : "saver-config");
  // create_directories does nothing when the folder exists, so calling it for every screenshot is
  // harmless.
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The window as the X server shows it, saved as PNG.
void Screenshot(wxWindow& window, const std::string& name) {
  // Settling first gives the X server time to draw the window before the pixels are read.
  Settle();
  const wxRect r = window.GetScreenRect();
  const std::string path = OutputDir() + "/" + name;
  // Uses ImageMagick's import to grab the whole root window and crop it to the window's screen
  // rectangle, for example 400x300+10+20. +repage drops the crop offset so the PNG starts at 0,0.
  const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                              std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                              std::to_string(r.y) + " +repage '" + path + "'";
  // A nonzero status, for example when import is not installed, fails the test and prints the
  // command.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// Every text-bearing control gets at least the size its text needs and lies
// inside its parent.
void ExpectNothingClipped(wxWindow& window) {
  // Recurses into every child, so controls nested in panels are checked too. Only the four
  // text-bearing types are measured.
  for (wxWindow* child : window.GetChildren()) {
    if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child) ||
        dynamic_cast<wxButton*>(child) || dynamic_cast<wxChoice*>(child)) {
      // GetBestSize is the size the control asks for its text; anything smaller means cut-off
      // text.
      const wxSize size = child->GetSize(), best = child->GetBestSize();
      EXPECT_GE(size.x, best.x) << child->GetLabel();
      EXPECT_GE(size.y, best.y) << child->GetLabel();
      // Child rectangles are in the parent's client coordinates, so the parent's client area is
      // taken from the origin.
      const wxRect inside(wxPoint(0, 0), child->GetParent()->GetClientSize());
      EXPECT_TRUE(inside.Contains(child->GetRect())) << child->GetLabel();
    }
    ExpectNothingClipped(*child);
  }
}

// The real text table and picture (the program's own resources); a desktop
// of 1024 x 768 from the recording backend.
class ConfigDialogDisplayTest : public TempRegistryTest {
 protected:
  void SetUp() override {
    // The base fixture's setup runs first. The text table is then loaded before any dialog,
    // because the labels and choice lines come from it.
    TempRegistryTest::SetUp();
    saver::LoadTextTable();
  }
  CConfigDialog& Open() {
    // Loading on each Open makes the values stored just before take effect. Replacing dialog_
    // destroys any dialog from an earlier call.
    model_.Load();
    dialog_ = std::make_unique<CConfigDialog>(nullptr, model_);
    return *dialog_;
  }

  // Declared first, so it is built before the dialog and outlives it, since members are destroyed
  // in reverse order.
  gfx::ScopedRecordingBackend backend_;
  saver::engine::DeviceCatalog catalog_;
  // model_ takes catalog_ by reference, so catalog_ must stay declared above it to be constructed
  // first.
  saver::ConfigDialogModel model_{catalog_};
  std::unique_ptr<CConfigDialog> dialog_;
};

TEST_F(ConfigDialogDisplayTest, ShowsTheStoredSettingsWithTheTableTexts) {
  StoreDword("ShowFPS", 2);
  StoreDword("ZBROKEN", 1);
  StoreDword("RType", 3);
  StoreDword("MusicVolume", 72);
  StoreDword("UseDesktopSettings", 1);
  StoreDword("Width", 1024);
  StoreDword("Height", 768);
  CConfigDialog& dialog = Open();
  EXPECT_EQ(dialog.GetTitle(), "3D Lumora Corridors Screensaver Configuration");
  // Each table row is checked against its label and the model's state, so a new row is covered
  // without changing the test.
  for (const saver::CheckBoxRow& row : saver::kCheckBoxes) {
    wxCheckBox* box = Find<wxCheckBox>(dialog, row.id);
    EXPECT_EQ(box->GetLabelText(), saver::ui::TableText(row.text_key));
    EXPECT_EQ(box->GetValue(), model_.IsChecked(row)) << row.text_key;
  }
  EXPECT_TRUE(Find<wxCheckBox>(dialog, id::kShowFps)->GetValue());
  EXPECT_FALSE(Find<wxCheckBox>(dialog, id::kWorldsWithErrors)->GetValue());
  EXPECT_EQ(Find<wxButton>(dialog, id::kAbout)->GetLabelText(), "About...");
  EXPECT_EQ(Find<wxButton>(dialog, wxID_OK)->GetLabelText(), "OK");
  EXPECT_EQ(Find<wxChoice>(dialog, id::kCorridorList)->GetStringSelection(), "Lumora Coded");
  EXPECT_EQ(Find<wxChoice>(dialog, id::kModeList)->GetStringSelection(), "1024 x 768  32 bits");
  wxSlider* volume = Find<wxSlider>(dialog, id::kVolume);
  EXPECT_EQ(volume->GetValue(), 72);
  // The volume slider runs from 1 to 100 with a tick every 10.
  EXPECT_EQ(volume->GetMin(), 1);
  EXPECT_EQ(volume->GetMax(), 100);
  EXPECT_EQ(volume->GetTickFreq(), 10);

  // The dialog is shown before the size checks and the screenshot so both see the laid-out, mapped
  // window.
  dialog.Show();
  ExpectNothingClipped(dialog);
  Screenshot(dialog, "config-dialog.png");
}

TEST_F(ConfigDialogDisplayTest, SoundAndDesktopBoxesEnableTheirControls) {
  CConfigDialog& dialog = Open();
  wxSlider* volume = Find<wxSlider>(dialog, id::kVolume);
  wxStaticText* label = Find<wxStaticText>(dialog, id::kVolumeLabel);
  // Besides reporting the slider's state, the lambda checks that its label is greyed in step with
  // it.
  auto volume_enabled = [&] {
    EXPECT_EQ(volume->IsEnabled(), label->IsEnabled());
    return volume->IsEnabled();
  };
  EXPECT_TRUE(volume_enabled());
  // Clearing music alone keeps the slider enabled because sound effects are still on. Clearing
  // both disables it, and re-ticking sound effects enables it again.
  Click(Find<wxCheckBox>(dialog, id::kMusic));
  EXPECT_TRUE(volume_enabled());
  Click(Find<wxCheckBox>(dialog, id::kSfx));
  EXPECT_FALSE(volume_enabled());
  Click(Find<wxCheckBox>(dialog, id::kSfx));
  EXPECT_TRUE(volume_enabled());

  // Desktop settings on (the default): the list is greyed but still shows
  // the configured mode.
  wxChoice* modes = Find<wxChoice>(dialog, id::kModeList);
  EXPECT_FALSE(modes->IsEnabled());
  EXPECT_EQ(modes->GetStringSelection(), "800 x 600  32 bits");
  Click(Find<wxCheckBox>(dialog, id::kUseDesktopSettings));
  EXPECT_TRUE(modes->IsEnabled());
  // The click writes through to the model at once, before OK is pressed.
  EXPECT_EQ(model_.settings().UseDesktopSettings, 0);
}

TEST_F(ConfigDialogDisplayTest, RestoreDefaultsThenCancelLeavesTheRegistry) {
  StoreDword("ShowFPS", 2);
  StoreDword("MusicVolume", 90);
  // The registry is snapshotted before the dialog opens.
  const auto before = StoredDwords();
  CConfigDialog& dialog = Open();
  const int result = RunModal(dialog, [&] {
    Press(dialog, id::kRestoreDefaults);
    EXPECT_FALSE(Find<wxCheckBox>(dialog, id::kShowFps)->GetValue());
    // The defaults reach the controls immediately: the FPS box is cleared and the volume is set to
    // 35.
    EXPECT_EQ(Find<wxSlider>(dialog, id::kVolume)->GetValue(), 35);
    Press(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
  // Cancel must leave the registry exactly as stored, even though Restore Defaults changed the
  // model.
  EXPECT_EQ(StoredDwords(), before);
}

TEST_F(ConfigDialogDisplayTest, OkStoresEveryValueInTheRegistryEncoding) {
  StoreDword("Width", 1024);
  StoreDword("Height", 768);
  CConfigDialog& dialog = Open();
  const int result = RunModal(dialog, [&] {
    Click(Find<wxCheckBox>(dialog, id::kExitOnMouseMove));
    Click(Find<wxCheckBox>(dialog, id::kMeetAgent));
    // Clearing desktop settings enables the mode list, so the next Choose selects a line the user
    // could pick.
    Click(Find<wxCheckBox>(dialog, id::kUseDesktopSettings));
    wxChoice* modes = Find<wxChoice>(dialog, id::kModeList);
    // If the line were missing, FindString would give wxNOT_FOUND, and the check on the next line
    // would fail.
    Choose(modes, modes->FindString("640 x 480  16 bits"));
    EXPECT_EQ(modes->GetStringSelection(), "640 x 480  16 bits");
    Choose(Find<wxChoice>(dialog, id::kCorridorList), 2);  // Lumora Coded
    Slide(Find<wxSlider>(dialog, id::kVolume), 81);
    Press(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  const auto stored = StoredDwords();
  // Stored values use the registry encoding from Encoded, which can differ from the model's
  // fields: the desktop box, just cleared, is stored as 1. The spot checks below pin the exact
  // numbers.
  EXPECT_EQ(stored, Encoded(model_.settings()));
  EXPECT_EQ(stored.at("ExitOnMouseMove"), 2u);
  EXPECT_EQ(stored.at("MWKORIN"), 1u);
  EXPECT_EQ(stored.at("UseDesktopSettings"), 1u);
  EXPECT_EQ(stored.at("RType"), 3u);
  EXPECT_EQ(stored.at("MusicVolume"), 81u);
  EXPECT_EQ(stored.at("Width"), 640u);
  EXPECT_EQ(stored.at("Height"), 480u);
  EXPECT_EQ(stored.at("BitCount"), 16u);

  // The mixed corridor line stores 1.
  Open();
  RunModal(*dialog_, [&] {
    Choose(Find<wxChoice>(*dialog_, id::kCorridorList), 0);
    Press(*dialog_, wxID_OK);
  });
  EXPECT_EQ(StoredDwords().at("RType"), 1u);
}

// Keys typed on the X server: Escape cancels, Enter is OK even with a check
// box focused; closing the window cancels.
TEST_F(ConfigDialogDisplayTest, EscapeEnterAndClose) {
  struct Case {
    const char* name;
    std::function<void(CConfigDialog&)> end;
    int result;
  };
  const Case cases[] = {
      {"Escape",
       [](CConfigDialog& d) {
         wxUIActionSimulator keys;
         // The pointer is placed 20 px inside the dialog's corner before typing, so the
         // synthesized key lands in that window.
         keys.MouseMove(d.GetScreenRect().GetPosition() + wxPoint(20, 20));
         Settle();
         keys.Char(WXK_ESCAPE);
       },
       wxID_CANCEL},
      {"Enter",
       [](CConfigDialog& d) {
         // With a check box focused, Enter must still end the dialog with OK rather than toggle
         // the box. The check at the end of the loop confirms ShowTime stayed set.
         Find<wxCheckBox>(d, id::kShowTime)->SetFocus();
         wxUIActionSimulator keys;
         keys.MouseMove(d.GetScreenRect().GetPosition() + wxPoint(20, 20));
         Settle();
         keys.Char(WXK_RETURN);
       },
       wxID_OK},
      {"close", [](CConfigDialog& d) { d.Close(); }, wxID_CANCEL},
  };
  for (const Case& c : cases) {
    // Reset on every pass: ShowFPS starts at 1, and the click toggles it, so 2 is stored only when
    // the dialog ends with OK.
    StoreDword("ShowFPS", 1);
    CConfigDialog& dialog = Open();
    const int result = RunModal(dialog, [&] {
      Click(Find<wxCheckBox>(dialog, id::kShowFps));
      c.end(dialog);
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(StoredDwords().at("ShowFPS"), c.result == wxID_OK ? 2u : 1u) << c.name;
    EXPECT_TRUE(model_.settings().ShowTime) << c.name << ": Enter must not toggle the focused box";
  }
}

// Tab walks the controls as they read, left to right and top to bottom.
TEST_F(ConfigDialogDisplayTest, TabFollowsTheReadingOrder) {
  StoreDword("UseDesktopSettings", 1);  // the mode list takes part
  CConfigDialog& dialog = Open();
  const std::vector<int> expected = {
      id::kModeList, id::kUseDesktopSettings, id::kVolume, id::kMusic, id::kSfx,
      id::kShowFps, id::kShowTime, id::kHighQualityTextures, id::kExitOnMouseMove,
      id::kFakeWorlds, id::kWorldsWithErrors, id::kUnfinishedWorlds, id::kCodedWorlds,
      id::kCorridorList, id::kMeetAgent, id::kVisit, id::kAbout, id::kRestoreDefaults,
      wxID_OK, wxID_CANCEL};
  std::vector<int> visited;
  RunModal(dialog, [&] {
    wxUIActionSimulator keys;
    keys.MouseMove(dialog.GetScreenRect().GetPosition() + wxPoint(20, 20));
    // Starts on the first expected control. Each pass records the focus and then presses Tab, so
    // the Tab after Cancel's entry is never checked.
    Find<wxWindow>(dialog, id::kModeList)->SetFocus();
    Settle();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Tabbing into a drop-down list focuses GTK's own button inside it,
      // which wx does not know: no wx window has the focus then.
      const wxWindow* focus = wxWindow::FindFocus();
      const bool in_list = !focus && dynamic_cast<wxChoice*>(wxWindow::FindWindowById(expected[i], &dialog));
      // When nothing has focus and the expected control is not a list, wxID_NONE is recorded,
      // which makes the comparison fail at that step.
      visited.push_back(focus ? focus->GetId() : in_list ? expected[i] : wxID_NONE);
      keys.Char(WXK_TAB);
      // A shorter settle of about 80 ms per key keeps the twenty Tabs quick.
      Settle(4);
    }
    Press(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(visited, expected);
}

// Visit... hands the maker's web address to the desktop's opener.
TEST_F(ConfigDialogDisplayTest, VisitOpensTheWebSite) {
  const std::string opener = folder_ + "/opener.sh", opened = folder_ + "/opened";
  {
    std::ofstream script(opener);
    // The script writes its first argument to a .part file and then renames it. The poll below
    // therefore sees the file only once it is complete.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << ".part' && mv '" << opened
           << ".part' '" << opened << "'\n";
  }
  // owner_all gives the owner read, write and execute rights, so the shell script can run.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setenv("SCREENSAVER_URL_OPENER", opener.c_str(), 1);
  CConfigDialog& dialog = Open();
  Press(dialog, id::kVisit);
  // The variable is cleared right after the press so later tests do not inherit it. The opener may
  // still be running, hence the poll.
  unsetenv("SCREENSAVER_URL_OPENER");
  // The poll waits at most 250 × 20 ms = 5 s for the file to appear.
  for (int i = 0; i < 250 && !std::filesystem::exists(opened); ++i) wxMilliSleep(20);
  std::ifstream result(opened);
  std::string url;
  std::getline(result, url);
  EXPECT_EQ(url, saver::GetDefaultText(saver::kWebSiteKey));
  EXPECT_EQ(url.rfind("https://", 0), 0u);
}

TEST_F(ConfigDialogDisplayTest, BadStoredValuesOpenWithSaneControls) {
  // A string stored where a number is expected must read as an unticked box.
  StoreString("ShowFPS", "yes");
  StoreDword("RType", 99);
  // An out-of-range RType shows the mixed line, and a volume of 1000 is held at the slider's
  // maximum of 100.
  StoreDword("MusicVolume", 1000);
  StoreDword("UseDesktopSettings", 1);
  // With a width that matches no mode, the test expects the 800 x 600 16-bit line and an enabled
  // list, despite UseDesktopSettings being 1.
  StoreDword("Width", 1234);
  CConfigDialog& dialog = Open();
  EXPECT_FALSE(Find<wxCheckBox>(dialog, id::kShowFps)->GetValue());
  EXPECT_EQ(Find<wxChoice>(dialog, id::kCorridorList)->GetStringSelection(), "Normal and Lumora Coded");
  EXPECT_EQ(Find<wxSlider>(dialog, id::kVolume)->GetValue(), 100);
  EXPECT_EQ(Find<wxChoice>(dialog, id::kModeList)->GetStringSelection(), "800 x 600  16 bits");
  EXPECT_TRUE(Find<wxChoice>(dialog, id::kModeList)->IsEnabled());
}

TEST_F(ConfigDialogDisplayTest, AboutBoxShowsTheSevenLinesWithTheirLatin1Characters) {
  CConfigDialog& dialog = Open();
  const int result = RunModal(dialog, [&] {
    // The About box is modal too, so pressing About blocks in its own loop. This check is queued
    // beforehand on the application so it runs inside that inner loop. Once the box closes, Press
    // returns and Cancel ends the settings dialog.
    wxTheApp->CallAfter([] {
      CAboutDialog* about = nullptr;
      // The box is created inside the dialog's handler, so it is found by scanning the top-level
      // windows.
      for (wxWindow* window : wxTopLevelWindows) {
        if (auto* found = dynamic_cast<CAboutDialog*>(window)) about = found;
      }
      ASSERT_NE(about, nullptr);
      Settle();
      EXPECT_EQ(about->GetTitle(), "About");
      const auto& lines = saver::AboutLines();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // The About labels have consecutive ids starting at kFirstAboutLine, one per line.
        auto* label = Find<wxStaticText>(*about, id::kFirstAboutLine + static_cast<int>(i));
        // Both sides are stripped so padding around a line does not count.
        EXPECT_EQ(label->GetLabel().Strip(wxString::both),
                  saver::ui::FromTableText(lines[i]).Strip(wxString::both));
      }
      // The rights line: "©" came from the table as the one byte 0xA9.
      const wxString rights = Find<wxStaticText>(*about, id::kFirstAboutLine + 5)->GetLabel();
      EXPECT_EQ(rights, wxString::FromUTF8("\xC2\xA9 2026 Halvorn Software. All rights reserved."));
      ExpectNothingClipped(*about);
      Screenshot(*about, "about-box.png");
      Press(*about, wxID_OK);
    });
    Press(dialog, id::kAbout);
    Press(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

TEST(TableText, Latin1BytesBecomeTheirCharacters) {
  // Each byte becomes the character with the same code point. The expected text is written in
  // UTF-8, so each of these characters takes two bytes.
  EXPECT_EQ(saver::ui::FromTableText("\xA9 caf\xE9"), wxString::FromUTF8("\xC2\xA9 caf\xC3\xA9"));
  // A NUL inside the text is kept rather than ending the string, so the length stays 3.
  EXPECT_EQ(saver::ui::FromTableText(std::string("a\0b", 3)).length(), 3u);
  // As a label, an '&' of the text is shown, not taken for a mnemonic.
  EXPECT_EQ(wxControl::RemoveMnemonics(saver::ui::AsLabel("Tom & Jerry")), "Tom & Jerry");
}

}  // namespace
