#pragma once
// What the saver's settings dialog does, without any window: the working
// copy of the settings, which controls are enabled, the two lists (video
// modes, corridor style), Restore Defaults and OK. The wx dialog only shows
// this model and forwards the user's actions to it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "saver/engine/device_catalog.h"
#include "saver/engine/saver_settings.h"

namespace saver {

// Control ids, as the dialog has always numbered them (OK and Cancel use
// the toolkit's own ids).
namespace config_id {
inline constexpr int kVideoGroup = 1100;
inline constexpr int kModeList = 1011;
inline constexpr int kUseDesktopSettings = 1012;
inline constexpr int kSoundGroup = 1104;
inline constexpr int kVolumeLabel = 1023;
inline constexpr int kVolume = 1020;
inline constexpr int kMusic = 1021;
inline constexpr int kSfx = 1022;
inline constexpr int kOptionsGroup = 1101;
inline constexpr int kShowFps = 1044;
inline constexpr int kShowTime = 1043;
inline constexpr int kHighQualityTextures = 1078;
inline constexpr int kExitOnMouseMove = 1045;
inline constexpr int kLumoraGroup = 1105;
inline constexpr int kDoorsGroup = 1106;
inline constexpr int kFakeWorlds = 1096;
inline constexpr int kWorldsWithErrors = 1094;
inline constexpr int kUnfinishedWorlds = 1095;
inline constexpr int kCodedWorlds = 1097;
inline constexpr int kCorridorLabel = 1107;
inline constexpr int kCorridorList = 1099;
inline constexpr int kMeetAgent = 1098;
inline constexpr int kProductsGroup = 1102;
inline constexpr int kProductsLabel = 1108;
inline constexpr int kVisit = 1061;
inline constexpr int kAbout = 1062;
inline constexpr int kRestoreDefaults = 1063;
// The About box's seven lines are 1109 .. 1115.
inline constexpr int kFirstAboutLine = 1109;
}  // namespace config_id

// Every check box, in the order the dialog shows them (its tab order): its
// id, its text's key and the setting it edits.
struct CheckBoxRow {
  int id;
  std::string_view text_key;
  std::int32_t SaverSettings::*setting;
};
inline constexpr std::array<CheckBoxRow, 12> kCheckBoxes{{
    {config_id::kUseDesktopSettings, "use_desktop_settings", &SaverSettings::UseDesktopSettings},
    {config_id::kMusic, "enable_music", &SaverSettings::Music},
    {config_id::kSfx, "enable_sfx", &SaverSettings::SFX},
    {config_id::kShowFps, "show_fps", &SaverSettings::ShowFPS},
    {config_id::kShowTime, "show_time", &SaverSettings::ShowTime},
    {config_id::kHighQualityTextures, "high_quality_textures", &SaverSettings::HiTexQuality},
    {config_id::kExitOnMouseMove, "exit_on_mouse_move", &SaverSettings::ExitOnMouseMove},
    {config_id::kFakeWorlds, "fake_worlds", &SaverSettings::ZNORMAL},
    {config_id::kWorldsWithErrors, "worlds_with_errors", &SaverSettings::ZBROKEN},
    {config_id::kUnfinishedWorlds, "unfinished_worlds", &SaverSettings::ZMISSING},
    {config_id::kCodedWorlds, "lumora_coded_worlds", &SaverSettings::ZLUMORAED},
    {config_id::kMeetAgent, "meet_agent_korin", &SaverSettings::MWKORIN},
}};
const CheckBoxRow* FindCheckBox(int id);

// The corridor style list in its order; RType = item data + 1.
struct CorridorChoice {
  std::string_view text_key;
  int item_data;
};
inline constexpr std::array<CorridorChoice, 3> kCorridorChoices{{
    {"normal_and_lumora_coded", 0},
    {"normal", 1},
    {"lumora_coded", 2},
}};

inline constexpr int kVolumeMin = 1;
inline constexpr int kVolumeMax = 100;
inline constexpr int kVolumeTickEvery = 10;

// The default-settings key of the maker's web site ("Visit...").
inline constexpr std::string_view kWebSiteKey = "main_web_site_url";

class ConfigDialogModel {
 public:
  explicit ConfigDialogModel(engine::DeviceCatalog& catalog);

  // Enumerates the devices (once per process), loads the settings (defaults,
  // then the registry) into the working copy and prepares it for the
  // controls.
  void Load();
  // The defaults record over the working copy; nothing is written.
  void RestoreDefaults();
  // Writes the working copy to the registry (OK).
  void Save() const;

  const SaverSettings& settings() const { return settings_; }

  bool IsChecked(const CheckBoxRow& box) const;
  // Inverts the box's setting: 0 becomes 1, anything else 0.
  void Toggle(const CheckBoxRow& box);

  bool VolumeEnabled() const;    // while music or sound effects are on
  bool ModeListEnabled() const;  // while the desktop's own mode is not used

  int Volume() const { return settings_.MusicVolume; }
  // The slider's position, kept within its range.
  void SetVolume(int position);

  // The mode list's lines (item data = mode index) and its selection.
  engine::ModeList Modes() const;
  // A line of the mode list was chosen: select that mode and take its size
  // and depth into the settings. False (nothing changed) for an index the
  // catalogue does not hold.
  bool ChooseMode(int mode_index);

  // The line of kCorridorChoices that shows RType.
  int CorridorSelection() const;
  // A corridor line was chosen: RType = item data + 1. False for item data
  // outside the list.
  bool ChooseCorridor(int item_data);

 private:
  // Validates the configured mode against the catalogue and brings values
  // the controls cannot show into their range.
  void Prepare();

  engine::DeviceCatalog& catalog_;
  SaverSettings settings_;
};

// The maker's web site from the default-settings table, opened with the
// desktop's opener. Only http and https addresses are opened; false when
// the address is refused or the opener cannot start.
bool VisitWebSite();
bool IsWebAddress(std::string_view url);

// Mnemonic markers for a set of labels in the toolkit's '&' convention: each
// label gets '&' before its first letter or digit that no earlier label has
// claimed (case-insensitive); a label with no free character gets none.
// Any '&' already in a text is doubled so it shows as itself.
std::vector<std::string> WithMnemonics(const std::vector<std::string>& labels);

}  // namespace saver
