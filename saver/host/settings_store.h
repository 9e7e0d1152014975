#pragma once
// Loading and saving the saver's settings: shipped defaults from the
// default-settings table, the user's choices as DWORD values under one key
// of the current user.
//
// Registry encoding: booleans are 2 (on) or 1 (off), integers their value;
// 0 or a missing value means "not stored" and the default stands.

#include <string_view>

#include "saver/host/default_table.h"
#include "saver/engine/saver_settings.h"

namespace saver {

inline constexpr std::string_view kSettingsKey =
    "Software\\Microsoft\\Screensavers\\Lumora 3D ScreenSaver\\Tarnel corridors";

// The defaults as converted from a table, one table key per field.
SaverSettings DefaultsFromTable(const DefaultTable& table,
                                const TableMessage& message = ShowTableMessage);

// Applies the stored values of the settings key over *settings (which holds
// the defaults). Creates the key when absent; registry failures leave the
// defaults.
void ApplyStoredSettings(SaverSettings& settings);

// Defaults from the process's table (rebuilding the defaults record), then
// the registry.
void LoadSettings(SaverSettings& settings);
// Writes all seventeen values; nothing when the key cannot be opened.
void SaveSettings(const SaverSettings& settings);

// The defaults record as the last LoadSettings built it ("Restore Defaults").
SaverSettings& DefaultSettingsRecord();

}  // namespace saver
