/*
 * Holds the settings being edited in the configuration dialog and keeps them in values the
 * controls can show. Load fills the device catalog, reads the stored settings and normalises them,
 * and RestoreDefaults normalises the default record the same way. The setters then change
 * settings_ in place, and Save writes them out. WithMnemonics and the web-site helpers touch no
 * settings.
 */
#include "saver/host/config_dialog_model.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/system/system.h"
#include "saver/host/default_table.h"
#include "saver/host/settings_store.h"

namespace saver {
namespace {

bool ValidRType(std::int32_t value) {
  return value >= 1 && value <= static_cast<std::int32_t>(kCorridorChoices.size());
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
           // Only the text character is lowered, so the prefix must be given in lower case.
           return p == std::tolower(static_cast<unsigned char>(t));
         });
}

}  // namespace

const CheckBoxRow* FindCheckBox(int id) {
  for (const CheckBoxRow& box : kCheckBoxes) {
    if (box.id == id) return &box;
  }
  return nullptr;
}

ConfigDialogModel::ConfigDialogModel(engine::DeviceCatalog& catalog) : catalog_(catalog) {}

void ConfigDialogModel::Load() {
  // The catalog is filled before Prepare, which checks the stored mode against it.
  engine::EnumerateDevices(catalog_);
  LoadSettings(settings_);
  Prepare();
}

void ConfigDialogModel::RestoreDefaults() {
  settings_ = DefaultSettingsRecord();
  Prepare();
}

void ConfigDialogModel::Save() const { SaveSettings(settings_); }

void ConfigDialogModel::Prepare() {
  engine::ValidateMode(catalog_, settings_);
  // What the controls show is what OK writes: a check box shows a setting
  // as on only when it holds exactly 1 (the value that is saved as on), the
  // slider cannot go beyond its range, and an unknown corridor style would
  // leave the list blank.
  for (const CheckBoxRow& box : kCheckBoxes) {
    // Any value other than exactly 1 turns off, so a stored 2 becomes 0.
    settings_.*box.setting = settings_.*box.setting == 1 ? 1 : 0;
  }
  settings_.MusicVolume = std::clamp(settings_.MusicVolume, kVolumeMin, kVolumeMax);
  if (!ValidRType(settings_.RType)) {
    const std::int32_t fallback = DefaultSettingsRecord().RType;
    // Falls back to the default record's style, or to 1 if even that is outside the choices.
    settings_.RType = ValidRType(fallback) ? fallback : 1;
  }
}

bool ConfigDialogModel::IsChecked(const CheckBoxRow& box) const {
  return settings_.*box.setting == 1;
}

void ConfigDialogModel::Toggle(const CheckBoxRow& box) {
  // A 0 turns on and anything else turns off; after Prepare the only other value is 1.
  settings_.*box.setting = settings_.*box.setting == 0 ? 1 : 0;
}

bool ConfigDialogModel::VolumeEnabled() const { return settings_.Music != 0 || settings_.SFX != 0; }

bool ConfigDialogModel::ModeListEnabled() const { return settings_.UseDesktopSettings == 0; }

void ConfigDialogModel::SetVolume(int position) {
  settings_.MusicVolume = std::clamp(position, kVolumeMin, kVolumeMax);
}

engine::ModeList ConfigDialogModel::Modes() const { return engine::FillModeList(catalog_); }

bool ConfigDialogModel::ChooseMode(int mode_index) {
  std::uint32_t height = 0, width = 0, bits = 0;
  // The settings change only when the catalog both accepts the index and reports the selected
  // mode.
  if (!engine::SelectMode(catalog_, mode_index) ||
      !engine::GetSelectedMode(catalog_, &height, &width, &bits)) {
    return false;
  }
  settings_.Height = static_cast<std::int32_t>(height);
  settings_.Width = static_cast<std::int32_t>(width);
  settings_.BitCount = static_cast<std::int32_t>(bits);
  return true;
}

int ConfigDialogModel::CorridorSelection() const {
  for (std::size_t i = 0; i < kCorridorChoices.size(); ++i) {
    // List entries carry RType - 1 as item data, so RType 1 selects the entry whose item data is
    // 0; no match gives -1.
    if (kCorridorChoices[i].item_data + 1 == settings_.RType) return static_cast<int>(i);
  }
  return -1;
}

bool ConfigDialogModel::ChooseCorridor(int item_data) {
  if (!ValidRType(item_data + 1)) return false;
  settings_.RType = item_data + 1;
  return true;
}

bool IsWebAddress(std::string_view url) {
  return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://");
}

bool VisitWebSite() {
  const std::string url = GetDefaultText(kWebSiteKey);
  return IsWebAddress(url) && platform::system::OpenUrl(url);
}

std::vector<std::string> WithMnemonics(const std::vector<std::string>& labels) {
  std::set<char> taken;
  std::vector<std::string> out;
  out.reserve(labels.size());
  for (const std::string& label : labels) {
    std::string marked;
    bool placed = false;
    for (char c : label) {
      if (c == '&') {
        // A literal ampersand is doubled so that it shows as itself and does not mark a key.
        marked += "&&";
        continue;
      }
      const auto u = static_cast<unsigned char>(c);
      const char key = static_cast<char>(std::tolower(u));
      // The mark goes before the first ASCII letter or digit whose lower-case form no earlier
      // label has claimed. Music then Mouse give &Music and M&ouse, and a label with no free
      // character gets no mark.
      if (!placed && u < 0x80 && std::isalnum(u) && !taken.contains(key)) {
        taken.insert(key);
        marked += '&';
        placed = true;
      }
      marked += c;
    }
    out.push_back(std::move(marked));
  }
  return out;
}

}  // namespace saver
