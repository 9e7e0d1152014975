// Device and mode catalogue through the recording backend.
#include "saver/engine/device_catalog.h"

#include <gtest/gtest.h>

#include "platform/gfx/recording_backend.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;

// Builds a display mode of the given size and depth; every other field keeps its default.
gfx::SurfaceDesc Mode(std::uint32_t w, std::uint32_t h, std::uint32_t bits) {
  gfx::SurfaceDesc d;
  d.width = w;
  d.height = h;
  d.format.bit_count = bits;
  return d;
}

// The hardware flag sets only the hardware-rasterization capability bit, and depths is a mask of
// the DDBD bits the device can render.
gfx::DeviceDesc Device(gfx::DeviceId id, bool hardware, std::uint32_t depths) {
  gfx::DeviceDesc d;
  d.id = id;
  d.dev_caps = hardware ? gfx::D3DDEVCAPS_HWRASTERIZATION : 0;
  d.render_bit_depths = depths;
  return d;
}

// Trace of the seven modes: 320x240 is too small, 599x480 is one pixel too narrow, and 600x479 is
// one pixel too short. 800x600x24 and 1024x768x8 use depths outside DDBD_16 | DDBD_32. Only
// 600x480x16 and 800x600x32 remain, in the order the driver listed them.
TEST(DeviceCatalog, KeepsModesFromSixHundredByFourEightyThatTheDeviceRenders) {
  gfx::RecordingConfig config;
  config.modes = {Mode(320, 240, 16), Mode(599, 480, 16), Mode(600, 479, 32), Mode(600, 480, 16),
                  Mode(800, 600, 24), Mode(800, 600, 32), Mode(1024, 768, 8)};
  config.devices = {Device(gfx::DeviceId::HAL, true, gfx::DDBD_16 | gfx::DDBD_32)};
  gfx::ScopedRecordingBackend backend(config);
  DeviceCatalog catalog;
  // The return value is the number of device entries in the catalogue.
  ASSERT_EQ(EnumerateDevices(catalog), 1);
  const auto& modes = catalog.devices[0].modes;
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0], (DisplayMode{600, 480, 16, 0}));
  EXPECT_EQ(modes[1], (DisplayMode{800, 600, 32, 0}));
  EXPECT_TRUE(catalog.devices[0].hardware);
  // A second call keeps what it has and asks the driver nothing.
  backend->ClearCalls();
  // The catalogue is already filled, so enumeration returns the cached count and makes no backend
  // call.
  EXPECT_EQ(EnumerateDevices(catalog), 1);
  EXPECT_TRUE(backend->calls().empty());
}

TEST(DeviceCatalog, DriversDevicesAndLimits) {
  gfx::RecordingConfig config;
  // 130 modes, 640x480 up to 769x480, all 16-bit, which tests the per-device limit of 100 checked
  // below.
  for (std::uint32_t i = 0; i < 130; ++i) config.modes.push_back(Mode(640 + i, 480, 16));
  // The first driver has no GUID and a 60-character description; the second has GUID 7.
  config.drivers = {{std::nullopt, std::string(60, 'P'), "primary"},
                    {7u, "Secondary", "second"}};
  config.devices = {Device(gfx::DeviceId::HAL, true, gfx::DDBD_16),
                    Device(gfx::DeviceId::RGB, false, gfx::DDBD_16),
                    Device(gfx::DeviceId::TnLHAL, true, gfx::DDBD_32)};  // no 32-bit modes
  gfx::ScopedRecordingBackend backend(config);
  DeviceCatalog catalog;
  // Primary: HAL and RGB; secondary: HAL only (software devices skipped);
  // the 32-bit-only device has no modes anywhere.
  ASSERT_EQ(EnumerateDevices(catalog), 3);
  // The 60-character description is cut to 39 characters.
  EXPECT_EQ(catalog.devices[0].driver_description, std::string(39, 'P'));
  EXPECT_FALSE(catalog.devices[0].driver_guid.has_value());
  EXPECT_EQ(catalog.devices[1].device.id, gfx::DeviceId::RGB);
  EXPECT_EQ(catalog.devices[2].driver_guid, 7u);
  EXPECT_EQ(catalog.devices[2].device.id, gfx::DeviceId::HAL);
  // Only the first 100 of the 130 modes are kept.
  EXPECT_EQ(catalog.devices[0].modes.size(), 100u);
  // Here and in AtMostTwentyDevices, the last entry added ends up selected.
  EXPECT_EQ(catalog.selected_device, 2);
}

TEST(DeviceCatalog, AtMostTwentyDevices) {
  gfx::RecordingConfig config;
  config.modes = {Mode(800, 600, 16)};
  // 25 identical hardware devices, which is more than the catalogue holds.
  for (int i = 0; i < 25; ++i) config.devices.push_back(Device(gfx::DeviceId::HAL, true, gfx::DDBD_16));
  gfx::ScopedRecordingBackend backend(config);
  DeviceCatalog catalog;
  // The catalogue stops at 20 entries, and the selection is the last one, index 19.
  EXPECT_EQ(EnumerateDevices(catalog), 20);
  EXPECT_EQ(catalog.selected_device, 19);
}

TEST(DeviceCatalog, FailingDriverIsSkipped) {
  gfx::RecordingConfig config;
  // Only the DirectDraw creation call fails; every other call succeeds.
  config.fail = [](const gfx::Call& c) {
    return std::string(c.name) == "DirectDrawCreateEx" ? gfx::E_FAIL : gfx::S_OK;
  };
  gfx::ScopedRecordingBackend backend(config);
  DeviceCatalog catalog;
  // With DirectDraw unavailable no entry is added, and the selection stays at -1 to mean none.
  EXPECT_EQ(EnumerateDevices(catalog), 0);
  EXPECT_EQ(catalog.selected_device, -1);
}

// Makes a one-device catalogue with the given modes and device 0 selected, without going through
// enumeration.
DeviceCatalog CatalogWith(std::vector<DisplayMode> modes) {
  DeviceCatalog c;
  DeviceEntry e;
  e.modes = std::move(modes);
  c.devices.push_back(e);
  c.selected_device = 0;
  return c;
}

TEST(ModeValidation, ExactThenEightHundredSixteenThenFirst) {
  struct Case {
    const char* name;
    std::vector<DisplayMode> listed;
    int width, height, bits;
    int want_width, want_height, want_bits, want_selected;
  };
  // The columns are: listed modes, requested width, height and bits, then the expected settings
  // and selected index. The 24-bit request is not listed, so it falls back to 800x600x16 at index
  // 1. When neither the request nor 800x600x16 is listed, the first mode is taken.
  const Case cases[] = {
      {"listed mode kept", {{640, 480, 16}, {1024, 768, 32}}, 1024, 768, 32, 1024, 768, 32, 1},
      {"24-bit not listed falls to 800x600x16",
       {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {1024, 768, 32}}, 1024, 768, 24,
       800, 600, 16, 1},
      {"neither: first mode", {{1024, 768, 32}, {1280, 1024, 32}}, 1600, 1200, 32, 1024, 768, 32,
       0},
      {"empty list: unchanged", {}, 1600, 1200, 32, 1600, 1200, 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceCatalog catalog = CatalogWith(c.listed);
    // Resetting to 0 lets the empty-list case show that ValidateMode leaves the selection alone.
    catalog.selected_mode = 0;
    saver::SaverSettings s;
    s.Width = c.width;
    s.Height = c.height;
    s.BitCount = c.bits;
    ValidateMode(catalog, s);
    EXPECT_EQ(s.Width, c.want_width);
    EXPECT_EQ(s.Height, c.want_height);
    EXPECT_EQ(s.BitCount, c.want_bits);
    EXPECT_EQ(catalog.selected_mode, c.want_selected);
  }
  // No device at all: nothing changes and nothing breaks.
  DeviceCatalog none;
  saver::SaverSettings s;
  ValidateMode(none, s);
  EXPECT_EQ(s.Width, saver::SaverSettings{}.Width);
  EXPECT_TRUE(FillModeList(none).items.empty());
}

TEST(ModeList, LinesAndSelection) {
  DeviceCatalog catalog = CatalogWith({{640, 480, 16}, {1024, 768, 32}});
  // Index 2 is past the two listed modes, so it is refused and the selection stays at 1.
  ASSERT_TRUE(SelectMode(catalog, 1));
  EXPECT_FALSE(SelectMode(catalog, 2));
  const ModeList list = FillModeList(catalog);
  ASSERT_EQ(list.items.size(), 2u);
  // Each line is width x height, two spaces, then the depth in bits.
  EXPECT_EQ(list.items[0].text, "640 x 480  16 bits");
  EXPECT_EQ(list.items[1].text, "1024 x 768  32 bits");
  EXPECT_EQ(list.items[1].mode_index, 1);
  EXPECT_EQ(list.selection, 1);
  std::uint32_t h = 0, w = 0, b = 0;
  // The order is height, then width, then bits, so the pointers are passed in that order.
  ASSERT_TRUE(GetSelectedMode(catalog, &h, &w, &b));
  EXPECT_EQ(w, 1024u);
  EXPECT_EQ(h, 768u);
  EXPECT_EQ(b, 32u);
}

}  // namespace
