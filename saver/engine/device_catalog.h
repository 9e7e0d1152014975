#pragma once
// The catalogue of display devices and their video modes: filled once per
// process, shown by the configuration dialog, used to validate the
// configured mode at start-up.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/types.h"
#include "saver/engine/saver_settings.h"

namespace saver::engine {

inline constexpr int kMaxDevices = 20;
inline constexpr int kMaxModes = 100;
inline constexpr std::size_t kMaxDriverDescription = 39;

struct DisplayMode {
  std::uint32_t width = 0, height = 0, bit_count = 0, refresh_rate = 0;
  bool operator==(const DisplayMode&) const = default;
};

struct DeviceEntry {
  std::string driver_description;  // at most 39 characters
  platform::gfx::DriverGuid driver_guid;  // empty for the primary display
  platform::gfx::DeviceDesc device;       // includes the device id and render depths
  bool hardware = false;
  platform::gfx::DriverCaps driver_hardware_caps, driver_emulation_caps;
  std::vector<DisplayMode> modes;  // at most 100
};

struct DeviceCatalog {
  std::vector<DeviceEntry> devices;  // at most 20
  int selected_device = -1;          // always the last entry
  int selected_mode = 0;             // index into the selected device's modes
};

// The process's one catalogue.
DeviceCatalog& GlobalCatalog();

// Fills the catalogue through the current graphics backend unless it already
// holds devices; returns the device count. Modes smaller than 600 x 480 are
// dropped; a device keeps the modes whose bit count it renders (16, 24, 32);
// drivers other than the primary keep hardware devices only; a device
// without modes is skipped.
int EnumerateDevices(DeviceCatalog& catalog);

// True, and selected_mode set, when the selected device lists exactly this
// mode.
bool FindMode(DeviceCatalog& catalog, std::uint32_t height, std::uint32_t width,
              std::uint32_t bit_count);
// Selects mode 0 and gives its values; false (nothing changed) when the
// selected device has no mode.
bool SelectFirstMode(DeviceCatalog& catalog, std::uint32_t* height, std::uint32_t* width,
                     std::uint32_t* bit_count);
// Selects a mode by index; false when out of range.
bool SelectMode(DeviceCatalog& catalog, int index);
bool GetSelectedMode(const DeviceCatalog& catalog, std::uint32_t* height, std::uint32_t* width,
                     std::uint32_t* bit_count);

// The configured mode if listed, else 800 x 600 x 16 if listed, else the
// first listed mode; the settings change in memory only. An empty catalogue
// (or a selected device without modes) leaves the settings unchanged.
void ValidateMode(DeviceCatalog& catalog, saver::SaverSettings& settings);

// The lines of the dialog's mode list ("%ld x %ld  %ld bits": width, height,
// bit count), with each line's mode index, and which line is selected
// (-1 when the list is empty).
struct ModeListItem {
  std::string text;
  int mode_index = 0;
};
struct ModeList {
  std::vector<ModeListItem> items;
  int selection = -1;
};
ModeList FillModeList(const DeviceCatalog& catalog);

}  // namespace saver::engine
