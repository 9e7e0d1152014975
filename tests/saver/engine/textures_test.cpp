// Texture creation, decoding through the bounded stream, fitting and mips.
#include "saver/engine/textures.h"

#include <gtest/gtest.h>

#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"
#include "engine_fixtures.h"
#include "saver/engine/image_decoder.h"
#include "saver/engine/renderer.h"
#include "saver/engine/texture_table.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;

// A started renderer on a recording backend configured by the test.
struct Started {
  // Plain TESTs have no fixture, so the destructor stops the renderer. UseDesktopSettings makes
  // the 640x480 window size the mode; started records success so each test can assert it.
  explicit Started(gfx::RecordingConfig config = {}) : backend(std::move(config)) {
    window.width = 640;
    window.height = 480;
    saver::SaverSettings s;
    s.UseDesktopSettings = 1;
    RendererOptions options;
    options.preview = true;  // no start-up textures: the test makes its own
    started = StartRenderer(window, s, options, {}) == 0;
  }
  ~Started() { StopRenderer(); }
  gfx::ScopedRecordingBackend backend;
  platform::scrnsave::SaverWindow window;
  bool started = false;
};

// RGB devices get no hardware-rasterisation cap; every other id does. Both render at 16 and 32
// bits.
gfx::DeviceDesc DeviceWith(gfx::DeviceId id, std::uint32_t texture_caps) {
  gfx::DeviceDesc d;
  d.id = id;
  d.dev_caps = id == gfx::DeviceId::RGB ? 0 : gfx::D3DDEVCAPS_HWRASTERIZATION;
  d.render_bit_depths = gfx::DDBD_16 | gfx::DDBD_32;
  d.texture_caps = texture_caps;
  return d;
}

// alpha32 carries an alpha mask and luminance is not RGB; the cases show both are skipped when
// picking a format.
TEST(TextureCreation, FormatSizeAndMemory) {
  gfx::PixelFormat alpha32 = gfx::FormatX8R8G8B8();
  alpha32.flags |= gfx::DDPF_ALPHAPIXELS;
  alpha32.a_mask = 0xFF000000u;
  gfx::PixelFormat luminance;
  luminance.flags = gfx::DDPF_LUMINANCE;
  luminance.bit_count = 32;
  struct Case {
    const char* name;
    std::vector<gfx::PixelFormat> formats;
    std::uint32_t caps;
    gfx::DeviceId device;
    std::uint32_t w, h;
    std::uint32_t want_bits, want_w, want_h;  // want_bits 0: creation fails
  };
  // Plain 32-bit RGB is preferred wherever it appears in the list; failing that, R5G6B5; with
  // neither, creation fails and leaves the slot empty.
  const Case cases[] = {
      {"32-bit plain RGB first", {gfx::FormatR5G6B5(), alpha32, gfx::FormatX8R8G8B8()}, 0,
       gfx::DeviceId::HAL, 256, 32, 32, 256, 32},
      {"only 16-bit offered", {luminance, alpha32, gfx::FormatR5G6B5()}, 0, gfx::DeviceId::HAL,
       64, 64, 16, 64, 64},
      {"nothing usable", {luminance, alpha32}, 0, gfx::DeviceId::HAL, 64, 64, 0, 0, 0},
      {"powers of two", {}, gfx::D3DPTEXTURECAPS_POW2, gfx::DeviceId::HAL, 800, 600, 32, 1024,
       1024},
      {"256x32 stays under powers of two", {}, gfx::D3DPTEXTURECAPS_POW2, gfx::DeviceId::HAL, 256,
       32, 32, 256, 32},
      {"square only", {}, gfx::D3DPTEXTURECAPS_SQUAREONLY, gfx::DeviceId::RGB, 256, 32, 32, 256,
       256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::RecordingConfig config;
    config.texture_formats = c.formats;
    config.devices = {DeviceWith(c.device, c.caps)};
    Started r(config);
    ASSERT_TRUE(r.started);
    TextureSlot slot;
    const gfx::HRESULT hr = CreateBlankTexture(slot, GetDevice(), c.w, c.h);
    if (c.want_bits == 0) {
      EXPECT_LT(hr, 0);
      EXPECT_FALSE(slot);
      continue;
    }
    ASSERT_EQ(hr, 0);
    gfx::SurfaceDesc desc;
    slot->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.format.bit_count, c.want_bits);
    EXPECT_EQ(desc.width, c.want_w);
    EXPECT_EQ(desc.height, c.want_h);
    // HAL textures are created texture-managed; RGB textures are created in system memory.
    if (c.device == gfx::DeviceId::HAL) {
      EXPECT_EQ(desc.caps.caps2 & gfx::DDSCAPS2_TEXTUREMANAGE, gfx::DDSCAPS2_TEXTUREMANAGE);
    } else {
      EXPECT_EQ(desc.caps.caps & gfx::DDSCAPS_SYSTEMMEMORY, gfx::DDSCAPS_SYSTEMMEMORY);
    }
  }
}

TEST(TextureLoading, DecodesBmpAndJpegIntoTheDeviceFormat) {
  Started r;
  ASSERT_TRUE(r.started);
  // Left half red, right half blue.
  auto colour = [](int x, int) { return x < 8 ? 0xFF0000u : 0x0000FFu; };
  for (auto [format, name, bpp] : {std::tuple{FIF_BMP, "Texture/Light.bmp", 24},
                                   std::tuple{FIF_BMP, "Texture/Light.bmp", 8},
                                   std::tuple{FIF_JPEG, "Texture/Light.jpg", 24}}) {
    SCOPED_TRACE(std::string(name) + " " + std::to_string(bpp));
    const auto bytes = engine_test::EncodeImage(format, 16, 4, colour, bpp);
    TextureSlot slot;
    // The decoded image keeps its 16x4 size in the texture.
    ASSERT_EQ(LoadTextureFromBytes(slot, GetDevice(), bytes, name), 0);
    ASSERT_EQ(slot->width(), 16u);
    ASSERT_EQ(slot->height(), 4u);
    const std::uint32_t left = slot->ReadRgb(2, 1), right = slot->ReadRgb(13, 2);
    EXPECT_GT((left >> 16) & 0xFF, 200u);
    EXPECT_LT(left & 0xFF, 60u);
    EXPECT_GT(right & 0xFF, 200u);
    EXPECT_LT((right >> 16) & 0xFF, 60u);
  }
}

// A missing resource leaves the slot as it was; a decode failure, from an unknown extension or a
// BMP cut to 40 bytes, empties it.
TEST(TextureLoading, FailuresEmptyTheSlotAMissingResourceLeavesIt) {
  Started r;
  ASSERT_TRUE(r.started);
  const auto bmp = engine_test::EncodeImage(FIF_BMP, 8, 8, [](int, int) { return 0xFFFFFFu; });
  TextureSlot slot;
  ASSERT_EQ(CreateBlankTexture(slot, GetDevice(), 4, 4), 0);
  gfx::Surface* before = slot.get();
  EXPECT_LT(LoadTexture(slot, GetDevice(), 99999, "x.jpg"), 0);  // no such resource
  EXPECT_EQ(slot.get(), before);
  EXPECT_LT(LoadTextureFromBytes(slot, GetDevice(), bmp, "noextension"), 0);
  EXPECT_FALSE(slot);
  ASSERT_EQ(CreateBlankTexture(slot, GetDevice(), 4, 4), 0);
  std::vector<std::uint8_t> truncated(bmp.begin(), bmp.begin() + 40);
  EXPECT_LT(LoadTextureFromBytes(slot, GetDevice(), truncated, "a.bmp"), 0);
  EXPECT_FALSE(slot);
}

// Read returns whole items only: 4 × 2 reads 8 bytes, and 4 × 1 with 2 bytes left returns 0 yet
// still moves Tell to 10.
TEST(MemoryStream, NeverLeavesTheResource) {
  const std::uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  MemoryStream s{data, sizeof data, 0};
  std::uint8_t buf[16] = {};
  EXPECT_EQ(s.Read(buf, 4, 2), 2u);
  EXPECT_EQ(s.Tell(), 8);
  EXPECT_EQ(s.Read(buf, 4, 1), 0u);  // 2 bytes left: no whole item
  EXPECT_EQ(s.Tell(), 10);
  EXPECT_EQ(s.Read(buf, 1, 5), 0u);
  EXPECT_EQ(s.Seek(3, SEEK_SET), 0);
  EXPECT_EQ(s.Read(buf, 1, 100), 7u);
  EXPECT_EQ(buf[0], 3);
  // Seeks before the start (10 − 11) or past the end fail and leave the position alone; −2 from 10
  // lands on 8, and +1000 from 8 fails with Tell still 8.
  EXPECT_EQ(s.Seek(-11, SEEK_END), -1);
  EXPECT_EQ(s.Seek(1, SEEK_END), -1);
  EXPECT_EQ(s.Seek(-2, SEEK_CUR), 0);
  EXPECT_EQ(s.Tell(), 8);
  EXPECT_EQ(s.Seek(1000, SEEK_CUR), -1);
  EXPECT_EQ(s.Tell(), 8);
}

// The whole 8x6 picture is stretched to 64x64. The three green rows are half of six, so the
// green-to-white edge falls between rows 31 and 32.
TEST(TextureLoading, FittedStretchesTheWholePicture) {
  Started r;
  ASSERT_TRUE(r.started);
  // 8 x 6: top half green, bottom half white.
  const auto bmp = engine_test::EncodeImage(FIF_BMP, 8, 6,
                                            [](int, int y) { return y < 3 ? 0x00FF00u : 0xFFFFFFu; });
  TextureSlot slot;
  ASSERT_EQ(LoadTextureFittedFromBytes(slot, GetDevice(), bmp, "SS.bmp", 64), 0);
  ASSERT_EQ(slot->width(), 64u);
  ASSERT_EQ(slot->height(), 64u);
  EXPECT_EQ(slot->ReadRgb(63, 0), 0x00FF00u);
  EXPECT_EQ(slot->ReadRgb(0, 31), 0x00FF00u);
  EXPECT_EQ(slot->ReadRgb(0, 32), 0xFFFFFFu);
  EXPECT_EQ(slot->ReadRgb(63, 63), 0xFFFFFFu);
}

TEST(TextureCreation, MipTextureLevelsAreCleared) {
  Started r;
  ASSERT_TRUE(r.started);
  TextureSlot slot;
  // Three levels halve each side: 64x32, 32x16, 16x8.
  ASSERT_EQ(CreateMipTexture(slot, GetDevice(), 64, 32, 3), 0);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
  for (gfx::Surface* level = slot.get(); level; level = level->next_level()) {
    sizes.emplace_back(level->width(), level->height());
    gfx::SurfaceDesc d;
    ASSERT_EQ(level->Lock(nullptr, &d, 0), 0);
    // Every level is filled with 0xAB first, so the zero read after ClearSurface proves the clear
    // happened.
    std::memset(d.bits, 0xAB, static_cast<std::size_t>(d.pitch) * d.height);
    level->Unlock(nullptr);
  }
  EXPECT_EQ(sizes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{64, 32}, {32, 16}, {16, 8}}));
  for (gfx::Surface* level = slot.get(); level; level = level->next_level()) {
    ASSERT_EQ(ClearSurface(level), 0);
    EXPECT_EQ(level->ReadRgb(level->width() - 1, level->height() - 1), 0u);
  }
}

TEST(TextureTable, LoadAllTexturesWithoutResources) {
  Started r;
  ASSERT_TRUE(r.started);
  TextureTable table;
  std::vector<int> hook_steps;
  SceneHooks hooks;
  hooks.init_effect_object = [&](gfx::Device* d) {
    EXPECT_EQ(d, GetDevice());
    hook_steps.push_back(table.font.glyph_count);
  };
  // With no resources, each slot stays empty, and both init_effect_object calls see the font
  // already cut with 0 glyphs.
  LoadAllTextures(GetDevice(), table, hooks);
  // Both hook calls came after the font was cut (glyph count 0 without a sheet).
  EXPECT_EQ(hook_steps, (std::vector<int>{0, 0}));
  // Valid steps run from 1 to kTextureSteps; 0 and 45 give nullptr, and ByResource maps resource
  // ids to the same slots as their steps, or nullptr for an unknown id.
  for (int step = 1; step <= kTextureSteps; ++step) EXPECT_FALSE(*table.ByStep(step)) << step;
  EXPECT_EQ(table.ByStep(0), nullptr);
  EXPECT_EQ(table.ByStep(45), nullptr);
  EXPECT_EQ(table.ByResource(391), table.ByStep(29));
  EXPECT_EQ(table.ByResource(208), table.ByStep(19));
  EXPECT_EQ(table.ByResource(1), nullptr);
}

TEST(TextureTable, WorldPictureNumbers) {
  const std::int64_t want[12] = {242, 239, 240, 249, 250, 241, 243, 244, 245, 246, 247, 248};
  // Picture numbers 0 to 11 map to the listed resource ids; anything outside gives −1.
  for (int n = 0; n < 12; ++n) EXPECT_EQ(WorldPictureResource(n), want[n]);
  EXPECT_EQ(WorldPictureResource(-1), -1);
  EXPECT_EQ(WorldPictureResource(12), -1);
  Started r;
  ASSERT_TRUE(r.started);
  TextureSlot slot;
  ASSERT_EQ(CreateBlankTexture(slot, GetDevice(), 4, 4), 0);
  gfx::Surface* before = slot.get();
  // Loading picture 12 fails without touching the slot's existing texture.
  EXPECT_LT(LoadWorldPicture(slot, GetDevice(), 12), 0);
  EXPECT_EQ(slot.get(), before);
}

}  // namespace
