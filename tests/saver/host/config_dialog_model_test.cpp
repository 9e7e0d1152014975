// The settings dialog's logic without a window: loading and preparing the
// working copy, the enable rules, the two lists, Restore Defaults and OK.
#include "saver/host/config_dialog_model.h"

#include <gtest/gtest.h>

#include "platform/gfx/recording_backend.h"
#include "saver/host/settings_store.h"
#include "tests/platform/registry/temp_registry.h"
#include "tests/saver/host/settings_registry.h"

namespace {

using saver::ConfigDialogModel;
using saver::SaverSettings;
namespace gfx = platform::gfx;
namespace id = saver::config_id;
using namespace settings_registry;

// Looks up the check-box row for a dialog control id, so a test can toggle one box by its id.
const saver::CheckBoxRow& Box(int control) { return *saver::FindCheckBox(control); }

// A desktop of 1024 x 768: modes 640x480, 800x600 and 1024x768 in 16 and
// 32 bits, from the recording backend.
class ConfigDialogModelTest : public TempRegistryTest {
 protected:
  // Members are built in declaration order. The recording backend is therefore in place before the
  // catalogue and the model exist, and catalog_ exists before model_ takes it.
  gfx::ScopedRecordingBackend backend_;
  saver::engine::DeviceCatalog catalog_;
  ConfigDialogModel model_{catalog_};
};

// Every value stored here is one the controls cannot show, and Load must replace each. ShowTime
// and MusicVolume stored as strings fall back to their defaults (on, 35), and RType 99 becomes 1.
// The 1234 x 567 mode, which the catalogue lacks, becomes 800 x 600 at 16 bits, and the mode list
// selects that entry.
TEST_F(ConfigDialogModelTest, BadStoredValuesOpenWithValuesTheControlsCanShow) {
  StoreString("ShowTime", "yes");     // a string where a DWORD belongs: default (on)
  StoreString("MusicVolume", "1000");
  StoreDword("RType", 99);
  StoreDword("Width", 1234);          // a mode the machine does not offer
  StoreDword("Height", 567);
  StoreDword("UseDesktopSettings", 1);
  model_.Load();
  const SaverSettings& s = model_.settings();
  EXPECT_EQ(s.ShowTime, 1);
  EXPECT_EQ(s.MusicVolume, 35);
  EXPECT_EQ(s.RType, 1);
  EXPECT_EQ(model_.CorridorSelection(), 0);
  EXPECT_EQ((std::array{s.Width, s.Height, s.BitCount}), (std::array{800, 600, 16}));
  const auto modes = model_.Modes();
  ASSERT_GE(modes.selection, 0);
  EXPECT_EQ(modes.items[static_cast<std::size_t>(modes.selection)].text, "800 x 600  16 bits");

  // As a DWORD the volume is clamped rather than replaced. 1000 becomes 100, and 0xFFFFFFF0, read
  // as a negative number, becomes 1, so Volume stays within 1..100.
  StoreDword("MusicVolume", 1000);
  model_.Load();
  EXPECT_EQ(model_.Volume(), 100);
  StoreDword("MusicVolume", 0xFFFFFFF0u);  // negative
  model_.Load();
  EXPECT_EQ(model_.Volume(), 1);
}

// With only a 0 x 0 mode on offer the list is empty. Load then leaves the stored width of 1234
// alone, shows no selection (-1) and refuses every choice.
TEST_F(ConfigDialogModelTest, NoCatalogueLeavesTheModeAndAnEmptyList) {
  backend_->config().modes.clear();
  backend_->config().modes.push_back({});  // one mode, 0 x 0: dropped
  StoreDword("Width", 1234);
  model_.Load();
  EXPECT_EQ(model_.settings().Width, 1234);
  EXPECT_TRUE(model_.Modes().items.empty());
  EXPECT_EQ(model_.Modes().selection, -1);
  EXPECT_FALSE(model_.ChooseMode(0));
}

// Each box flips only its own field: 0 becomes 1 and any other value becomes 0. Comparing through
// Encoded checks that no other setting moved. IsChecked reports on only for a field of exactly 1.
TEST_F(ConfigDialogModelTest, CheckBoxesInvertTheirOwnSettingOnly) {
  model_.Load();
  for (const saver::CheckBoxRow& box : saver::kCheckBoxes) {
    SaverSettings expected = model_.settings();
    expected.*box.setting = expected.*box.setting == 0 ? 1 : 0;
    model_.Toggle(box);
    EXPECT_EQ(Encoded(model_.settings()), Encoded(expected)) << box.text_key;
    EXPECT_EQ(model_.IsChecked(box), expected.*box.setting == 1) << box.text_key;
  }
}

// The volume control is disabled only when both music and effects are off. The mode list is
// enabled only while the desktop-settings box is off.
TEST_F(ConfigDialogModelTest, VolumeFollowsTheSoundBoxesAndModesTheDesktopBox) {
  model_.Load();  // music and effects on, desktop settings on
  EXPECT_TRUE(model_.VolumeEnabled());
  EXPECT_FALSE(model_.ModeListEnabled());
  model_.Toggle(Box(id::kMusic));
  EXPECT_TRUE(model_.VolumeEnabled());
  model_.Toggle(Box(id::kSfx));
  EXPECT_FALSE(model_.VolumeEnabled());
  model_.Toggle(Box(id::kMusic));
  EXPECT_TRUE(model_.VolumeEnabled());
  model_.Toggle(Box(id::kUseDesktopSettings));
  EXPECT_TRUE(model_.ModeListEnabled());
  // The list keeps showing the configured mode either way.
  EXPECT_EQ(model_.Modes().items[static_cast<std::size_t>(model_.Modes().selection)].text,
            "800 x 600  32 bits");
}

// The list entries carry mode_index, which is what ChooseMode takes. An index past the last entry
// is refused and leaves the chosen 1024 x 768 in place.
TEST_F(ConfigDialogModelTest, ListChoicesSetModeAndCorridorStyle) {
  model_.Load();
  const auto modes = model_.Modes();
  int wanted = -1;
  for (const auto& item : modes.items) {
    if (item.text == "1024 x 768  16 bits") wanted = item.mode_index;
  }
  ASSERT_TRUE(model_.ChooseMode(wanted));
  EXPECT_EQ((std::array{model_.settings().Width, model_.settings().Height, model_.settings().BitCount}),
            (std::array{1024, 768, 16}));
  EXPECT_EQ(model_.Modes().selection, wanted);
  EXPECT_FALSE(model_.ChooseMode(static_cast<int>(modes.items.size())));
  EXPECT_EQ(model_.settings().Width, 1024);

  // ChooseCorridor takes the list item data 0..2 and maps it to RType 1..3. Data outside that
  // range is refused, and RType keeps the last accepted value.
  for (auto [data, rtype] : {std::pair{2, 3}, {1, 2}, {0, 1}}) {
    ASSERT_TRUE(model_.ChooseCorridor(data));
    EXPECT_EQ(model_.settings().RType, rtype);
    EXPECT_EQ(saver::kCorridorChoices[static_cast<std::size_t>(model_.CorridorSelection())].item_data,
              data);
  }
  EXPECT_FALSE(model_.ChooseCorridor(3));
  EXPECT_FALSE(model_.ChooseCorridor(-1));
  EXPECT_EQ(model_.settings().RType, 1);

  // SetVolume clamps the slider position into 1..100: 57 stays, 0 becomes 1 and 101 becomes 100.
  for (auto [position, stored] : {std::pair{57, 57}, {0, 1}, {101, 100}}) {
    model_.SetVolume(position);
    EXPECT_EQ(model_.Volume(), stored);
  }
}

// RestoreDefaults only replaces the working copy, so storage is untouched until Save, which writes
// all seventeen values. ShowFPS, stored as 2 before, is written back as 1 because the restored
// default is off. The toggled mouse box is written as 2.
TEST_F(ConfigDialogModelTest, RestoreDefaultsWritesNothingAndOkWritesEveryValue) {
  StoreDword("ShowFPS", 2);
  StoreDword("RType", 3);
  StoreDword("MusicVolume", 80);
  const auto before = StoredDwords();
  model_.Load();
  EXPECT_EQ(model_.settings().ShowFPS, 1);
  model_.RestoreDefaults();
  EXPECT_EQ(Encoded(model_.settings()), Encoded(saver::DefaultSettingsRecord()));
  EXPECT_EQ(StoredDwords(), before);

  model_.Toggle(Box(id::kExitOnMouseMove));
  model_.SetVolume(64);
  model_.Save();
  const auto stored = StoredDwords();
  EXPECT_EQ(stored, Encoded(model_.settings()));
  EXPECT_EQ(stored.at("ExitOnMouseMove"), 2u);
  EXPECT_EQ(stored.at("ShowFPS"), 1u);
  EXPECT_EQ(stored.at("MusicVolume"), 64u);
}

// Each string gets '&' before its first letter not taken by an earlier string, so "Show Time"
// skips the used S and takes h. A string with no free letter ("SSS") is left as it is. A literal
// '&' is doubled so it does not become a mnemonic.
TEST(ConfigDialogText, MnemonicsTakeTheFirstFreeLetter) {
  EXPECT_EQ(saver::WithMnemonics({"Show FPS", "Show Time", "OK", "Save & Go", "SSS", ""}),
            (std::vector<std::string>{"&Show FPS", "S&how Time", "&OK", "S&ave && Go", "SSS", ""}));
  // Letters outside ASCII never take one.
  EXPECT_EQ(saver::WithMnemonics({"\xC9t\xE9"}), (std::vector<std::string>{"\xC9&t\xE9"}));
}

// Only http and https addresses count, with the scheme matched in any case. File paths, other
// schemes and the empty string are refused.
TEST(ConfigDialogText, OnlyWebAddressesAreVisited) {
  for (auto [url, web] : {std::pair{"http://lumora.example/", true},
                          {"HTTPS://lumora.example/", true},
                          {"file:///etc/passwd", false},
                          {"/usr/bin/xterm", false},
                          {"javascript:alert(1)", false},
                          {"", false}}) {
    EXPECT_EQ(saver::IsWebAddress(url), web) << url;
  }
}

}  // namespace
