/*
 * Builds the saver's settings in two layers and writes them back. DefaultsFromTable fills each
 * field from the default-settings table by its table key. ApplyStoredSettings then lays the DWORD
 * values found under the settings key over them, walking kLoadOrder, and SaveSettings writes every
 * field in kSaveOrder. Booleans are encoded as 2 or 1 on write and decoded on read, so a stored 0
 * leaves the default. LoadSettings refreshes the process-wide defaults record before the registry
 * overlay, so the record keeps only the table's values.
 */
#include "saver/host/settings_store.h"

#include <array>

#include "platform/registry/registry.h"

namespace saver {
namespace {

namespace reg = platform::registry;

// One stored setting: its registry value name, the SaverSettings member it maps to, and whether it
// uses the 2/1 boolean encoding or the raw integer.
struct Field {
  std::string_view registry_name;
  std::int32_t SaverSettings::*member;
  bool boolean;
};

constexpr Field kShowFPS{"ShowFPS", &SaverSettings::ShowFPS, true};
constexpr Field kExitOnMouseMove{"ExitOnMouseMove", &SaverSettings::ExitOnMouseMove, true};
constexpr Field kShowTime{"ShowTime", &SaverSettings::ShowTime, true};
constexpr Field kMusic{"Music", &SaverSettings::Music, true};
constexpr Field kSFX{"SFX", &SaverSettings::SFX, true};
constexpr Field kMusicVolume{"MusicVolume", &SaverSettings::MusicVolume, false};
constexpr Field kRType{"RType", &SaverSettings::RType, false};
constexpr Field kHiTexQuality{"HiTexQuality", &SaverSettings::HiTexQuality, true};
constexpr Field kZNORMAL{"ZNORMAL", &SaverSettings::ZNORMAL, true};
constexpr Field kZBROKEN{"ZBROKEN", &SaverSettings::ZBROKEN, true};
constexpr Field kZMISSING{"ZMISSING", &SaverSettings::ZMISSING, true};
constexpr Field kZLUMORAED{"ZLUMORAED", &SaverSettings::ZLUMORAED, true};
constexpr Field kMWKORIN{"MWKORIN", &SaverSettings::MWKORIN, true};
constexpr Field kWidth{"Width", &SaverSettings::Width, false};
constexpr Field kHeight{"Height", &SaverSettings::Height, false};
constexpr Field kBitCount{"BitCount", &SaverSettings::BitCount, false};
constexpr Field kUseDesktopSettings{"UseDesktopSettings", &SaverSettings::UseDesktopSettings, true};

// Table keys differ from the registry names for five fields.
struct TableKey {
  std::int32_t SaverSettings::*member;
  std::string_view key;
};
// Each of the seventeen members appears once, so DefaultsFromTable sets every one of these
// members.
constexpr std::array<TableKey, 17> kTableKeys{{
    {&SaverSettings::ShowFPS, "ShowFPS"},
    {&SaverSettings::ExitOnMouseMove, "ExitOnMouseMove"},
    {&SaverSettings::ShowTime, "ShowTime"},
    {&SaverSettings::Music, "Music"},
    {&SaverSettings::SFX, "SFX"},
    {&SaverSettings::MusicVolume, "MusicVolume"},
    {&SaverSettings::RType, "RTYPE"},
    {&SaverSettings::HiTexQuality, "HiTexQuality"},
    {&SaverSettings::ZNORMAL, "ZNORMAL"},
    {&SaverSettings::ZBROKEN, "ZBROKEN"},
    {&SaverSettings::ZMISSING, "ZMISSING"},
    {&SaverSettings::ZLUMORAED, "ZLUMORAED"},
    {&SaverSettings::MWKORIN, "MWKORIN"},
    {&SaverSettings::Width, "MW"},
    {&SaverSettings::Height, "MH"},
    {&SaverSettings::BitCount, "MBitCount"},
    {&SaverSettings::UseDesktopSettings, "UseDktpSet"},
}};

// Both orders hold the same seventeen fields in a different sequence. No field's handling depends
// on another, so the order only changes the sequence of registry calls.
constexpr std::array<Field, 17> kLoadOrder{
    kShowFPS, kShowTime, kExitOnMouseMove, kSFX, kZNORMAL, kZBROKEN,
    kZMISSING, kZLUMORAED, kMWKORIN, kMusic, kMusicVolume, kUseDesktopSettings,
    kHiTexQuality, kHeight, kWidth, kBitCount, kRType};

constexpr std::array<Field, 17> kSaveOrder{
    kShowFPS, kShowTime, kExitOnMouseMove, kSFX, kZNORMAL, kZBROKEN,
    kZMISSING, kZLUMORAED, kMWKORIN, kMusic, kUseDesktopSettings, kHiTexQuality,
    kRType, kHeight, kWidth, kBitCount, kMusicVolume};

// A stored DWORD, or 0 ("not stored") when missing or of another type.
std::int32_t QueryStored(reg::HKEY key, std::string_view name) {
  reg::DWORD type = reg::REG_NONE;
  std::uint32_t buffer = 0;
  reg::DWORD size = sizeof buffer;
  // A value counts only when the query succeeds, its type is REG_DWORD and exactly four bytes came
  // back; a string or QWORD of the same name reads as 0.
  if (reg::RegQueryValue(key, name, &type, &buffer, &size) != reg::ERROR_SUCCESS ||
      type != reg::REG_DWORD || size != sizeof buffer) {
    return 0;
  }
  // The bits are taken as signed, so a stored 0xFFFFFFFF becomes -1, which for an integer field
  // overrides the default.
  return static_cast<std::int32_t>(buffer);
}

}  // namespace

SaverSettings DefaultsFromTable(const DefaultTable& table, const TableMessage& message) {
  SaverSettings defaults;
  for (const TableKey& entry : kTableKeys) {
    // Each member gets GetDefaultInt's result for its table key; message is passed through for it
    // to use.
    defaults.*entry.member = GetDefaultInt(table, entry.key, message);
  }
  return defaults;
}

void ApplyStoredSettings(SaverSettings& settings) {
  reg::HKEY key = nullptr;
  if (reg::RegCreateKey(reg::HKEY_CURRENT_USER, kSettingsKey, &key) != reg::ERROR_SUCCESS) return;
  for (const Field& field : kLoadOrder) {
    std::int32_t stored = QueryStored(key, field.registry_name);
    // For booleans, 2 sets 1 and 1 sets 0; any other stored value, including the 0 of a missing
    // value, keeps the default. For example, ShowFPS stored as 1 gives ShowFPS = 0.
    if (field.boolean) {
      if (stored == 2) settings.*field.member = 1;
      if (stored == 1) settings.*field.member = 0;
    } else if (stored != 0) {
      settings.*field.member = stored;
    }
  }
  reg::RegCloseKey(key);
}

SaverSettings& DefaultSettingsRecord() {
  // Lives for the whole process; each LoadSettings overwrites it.
  static SaverSettings record;
  return record;
}

void LoadSettings(SaverSettings& settings) {
  // The record is rebuilt before the overlay, so it holds table values only, and DefaultsFromTable
  // uses its default message argument here.
  DefaultSettingsRecord() = DefaultsFromTable(ProcessDefaultTable());
  settings = DefaultSettingsRecord();
  ApplyStoredSettings(settings);
}

void SaveSettings(const SaverSettings& settings) {
  reg::HKEY key = nullptr;
  if (reg::RegCreateKey(reg::HKEY_CURRENT_USER, kSettingsKey, &key) != reg::ERROR_SUCCESS) return;
  for (const Field& field : kSaveOrder) {
    std::int32_t value = settings.*field.member;
    // Any value other than 1 is written as 1 (off), so a boolean holding 2 or -1 is saved as off.
    if (field.boolean) value = value == 1 ? 2 : 1;
    std::uint32_t dword = static_cast<std::uint32_t>(value);
    reg::RegSetValue(key, field.registry_name, reg::REG_DWORD, &dword, sizeof dword);
  }
  reg::RegFlushKey(key);
  reg::RegCloseKey(key);
}

}  // namespace saver
