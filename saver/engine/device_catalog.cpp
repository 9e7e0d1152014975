/*
 * Builds and queries a per-process list of rendering devices and the video modes each can use.
 * EnumerateDevices walks every DirectDraw driver, and EnumerateDriver turns each Direct3D device
 * of a driver into a DeviceEntry that copies the driver's shared fields and its filtered modes.
 * Every query function works on the entry chosen by selected_device, reached through
 * SelectedDevice, and reads or moves selected_mode. ValidateMode chains FindMode and
 * SelectFirstMode to bring the settings to a listed mode. Enumeration must run before any query,
 * or every query finds no device.
 */
#include "saver/engine/device_catalog.h"

#include <cstdio>

#include "platform/gfx/ddraw.h"

namespace saver::engine {
namespace gfx = platform::gfx;

namespace {

// DirectDrawEnumerateExA's flags: attached and detached secondary displays
// and non-display devices.
constexpr std::uint32_t kEnumerateAllDrivers = 7;

// Maps a mode's bit count to the device's render-depth flag. Any other count, such as 8, is never
// rendered, so modes of that depth are never kept.
bool RendersDepth(const gfx::DeviceDesc& device, std::uint32_t bits) {
  switch (bits) {
    case 32: return (device.render_bit_depths & gfx::DDBD_32) != 0;
    case 24: return (device.render_bit_depths & gfx::DDBD_24) != 0;
    case 16: return (device.render_bit_depths & gfx::DDBD_16) != 0;
    default: return false;
  }
}

// Adds nothing when the driver's DirectDraw object or its Direct3D interface cannot be obtained.
void EnumerateDriver(DeviceCatalog& catalog, const gfx::DriverInfo& driver) {
  gfx::Ref<gfx::DirectDraw> dd;
  if (gfx::FAILED(gfx::DirectDrawCreateEx(driver.guid, dd.put()))) return;
  gfx::Ref<gfx::Direct3D> d3d;
  if (gfx::FAILED(dd->QueryDirect3D(d3d.put()))) return;

  // base holds the fields that every device of this driver shares; each entry starts as a copy of
  // it.
  DeviceEntry base;
  base.driver_description = driver.description.substr(0, kMaxDriverDescription);
  base.driver_guid = driver.guid;
  dd->GetCaps(&base.driver_hardware_caps, &base.driver_emulation_caps);

  std::vector<gfx::SurfaceDesc> listed;
  std::vector<DisplayMode> modes;
  if (gfx::SUCCEEDED(dd->EnumDisplayModes(0, &listed))) {
    for (const gfx::SurfaceDesc& m : listed) {
      // The cap counts the modes that pass the size filter, not the modes listed.
      if (modes.size() >= static_cast<std::size_t>(kMaxModes)) break;
      if (m.width >= 600u && m.height >= 480u)
        modes.push_back({m.width, m.height, m.format.bit_count, m.refresh_rate});
    }
  }

  std::vector<gfx::DeviceDesc> devices;
  if (gfx::FAILED(d3d->EnumDevices(&devices))) return;
  for (const gfx::DeviceDesc& device : devices) {
    // The device cap spans all drivers: once it is reached, this driver and every later one return
    // on their first device.
    if (catalog.devices.size() >= static_cast<std::size_t>(kMaxDevices)) return;
    DeviceEntry entry = base;
    entry.device = device;
    entry.hardware = (device.dev_caps & gfx::D3DDEVCAPS_HWRASTERIZATION) != 0;
    // A driver with a guid is not the primary display, so its software devices are dropped.
    if (driver.guid && !entry.hardware) continue;
    // For example, a device rendering 16 and 32 bits keeps 800 x 600 x 16 and 1024 x 768 x 32 but
    // drops 800 x 600 x 24.
    for (const DisplayMode& m : modes)
      if (RendersDepth(device, m.bit_count)) entry.modes.push_back(m);
    if (entry.modes.empty()) continue;
    catalog.devices.push_back(std::move(entry));
  }
}

// Null when selected_device is -1 (an empty catalogue) or otherwise out of range, so every caller
// must check.
const DeviceEntry* SelectedDevice(const DeviceCatalog& catalog) {
  if (catalog.selected_device < 0 ||
      catalog.selected_device >= static_cast<int>(catalog.devices.size())) {
    return nullptr;
  }
  return &catalog.devices[static_cast<std::size_t>(catalog.selected_device)];
}

}  // namespace

DeviceCatalog& GlobalCatalog() {
  static DeviceCatalog catalog;
  return catalog;
}

int EnumerateDevices(DeviceCatalog& catalog) {
  // A filled catalogue is not enumerated again, and its selection is left as it is.
  if (!catalog.devices.empty()) return static_cast<int>(catalog.devices.size());
  std::vector<gfx::DriverInfo> drivers;
  if (gfx::SUCCEEDED(gfx::DirectDrawEnumerateEx(&drivers, kEnumerateAllDrivers))) {
    for (const gfx::DriverInfo& driver : drivers) EnumerateDriver(catalog, driver);
  }
  // Selects the last entry. With no devices this is -1, which SelectedDevice reports as no device.
  catalog.selected_device = static_cast<int>(catalog.devices.size()) - 1;
  catalog.selected_mode = 0;
  return static_cast<int>(catalog.devices.size());
}

// Height comes before width in the arguments. On no match, selected_mode is left unchanged.
bool FindMode(DeviceCatalog& catalog, std::uint32_t height, std::uint32_t width,
              std::uint32_t bit_count) {
  const DeviceEntry* device = SelectedDevice(catalog);
  if (!device) return false;
  for (std::size_t i = 0; i < device->modes.size(); ++i) {
    const DisplayMode& m = device->modes[i];
    if (m.width == width && m.height == height && m.bit_count == bit_count) {
      catalog.selected_mode = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool SelectFirstMode(DeviceCatalog& catalog, std::uint32_t* height, std::uint32_t* width,
                     std::uint32_t* bit_count) {
  const DeviceEntry* device = SelectedDevice(catalog);
  if (!device || device->modes.empty()) return false;
  catalog.selected_mode = 0;
  // Cannot fail here: the device exists and mode 0 is in range.
  return GetSelectedMode(catalog, height, width, bit_count);
}

bool SelectMode(DeviceCatalog& catalog, int index) {
  const DeviceEntry* device = SelectedDevice(catalog);
  if (!device || index < 0 || index >= static_cast<int>(device->modes.size())) return false;
  catalog.selected_mode = index;
  return true;
}

bool GetSelectedMode(const DeviceCatalog& catalog, std::uint32_t* height, std::uint32_t* width,
                     std::uint32_t* bit_count) {
  const DeviceEntry* device = SelectedDevice(catalog);
  if (!device || catalog.selected_mode < 0 ||
      catalog.selected_mode >= static_cast<int>(device->modes.size())) {
    return false;
  }
  const DisplayMode& m = device->modes[static_cast<std::size_t>(catalog.selected_mode)];
  if (height) *height = m.height;
  if (width) *width = m.width;
  if (bit_count) *bit_count = m.bit_count;
  return true;
}

// Each FindMode that matches also sets selected_mode, so the selection follows the mode the
// settings end with. Negative settings become large unsigned values and never match.
void ValidateMode(DeviceCatalog& catalog, saver::SaverSettings& settings) {
  if (FindMode(catalog, static_cast<std::uint32_t>(settings.Height),
               static_cast<std::uint32_t>(settings.Width),
               static_cast<std::uint32_t>(settings.BitCount))) {
    return;
  }
  // Arguments are height first: this looks for 800 wide, 600 high, 16 bits.
  if (FindMode(catalog, 600, 800, 16)) {
    settings.Width = 800;
    settings.Height = 600;
    settings.BitCount = 16;
    return;
  }
  std::uint32_t h = 0, w = 0, bits = 0;
  if (!SelectFirstMode(catalog, &h, &w, &bits)) return;  // nothing listed: leave as configured
  settings.Width = static_cast<std::int32_t>(w);
  settings.Height = static_cast<std::int32_t>(h);
  settings.BitCount = static_cast<std::int32_t>(bits);
}

ModeList FillModeList(const DeviceCatalog& catalog) {
  ModeList list;
  const DeviceEntry* device = SelectedDevice(catalog);
  if (!device) return list;
  for (std::size_t i = 0; i < device->modes.size(); ++i) {
    const DisplayMode& m = device->modes[i];
    char text[64];
    std::snprintf(text, sizeof text, "%ld x %ld  %ld bits", static_cast<long>(m.width),
                  static_cast<long>(m.height), static_cast<long>(m.bit_count));
    list.items.push_back({text, static_cast<int>(i)});
    // selection stays -1 whenever selected_mode lies outside the device's modes, not only when the
    // list is empty. A line reads like "800 x 600  16 bits".
    if (static_cast<int>(i) == catalog.selected_mode) list.selection = static_cast<int>(i);
  }
  return list;
}

}  // namespace saver::engine
