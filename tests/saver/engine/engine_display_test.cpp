// The real OpenGL device under Xvfb: full screen and windowed start, every
// texture loaded, and a rendered frame (saved as engine-frame.png in the
// build folder) with a textured, lit, fogged model and the clock.
#include <FreeImage.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_fixtures.h"
#include "platform/gfx/matrix.h"
#include "platform/resources/resources.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/device_catalog.h"
#include "saver/engine/model.h"
#include "saver/engine/overlay.h"
#include "saver/engine/renderer.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;

struct EngineDisplayTest : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void TearDown() override {
    StopRenderer();
    if (window.sdl) SDL_DestroyWindow(window.sdl);
  }

  void Open(int w, int h, Uint32 flags) {
    window.sdl = SDL_CreateWindow("engine test", 0, 0, w, h, SDL_WINDOW_OPENGL | flags);
    ASSERT_NE(window.sdl, nullptr) << SDL_GetError();
    SDL_GL_GetDrawableSize(window.sdl, &window.width, &window.height);
  }

  // A shown window of the given size, the renderer drawing frames of that
  // size with the default settings (as a preview when asked).
  void StartWindowed(int w, int h, bool preview = false) {
    Open(w, h, 0);
    RendererOptions options;
    options.preview = preview;
    options.render_width = static_cast<std::uint32_t>(w);
    options.render_height = static_cast<std::uint32_t>(h);
    ASSERT_EQ(StartRenderer(window, saver::SaverSettings{}, options, {}), 0);
  }

  platform::scrnsave::SaverWindow window;
};

struct Pixel {
  int r, g, b;
};

Pixel At(const std::vector<std::uint8_t>& rgba, std::uint32_t width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void SavePng(const std::vector<std::uint8_t>& rgba, std::uint32_t w, std::uint32_t h,
             const std::string& path) {
  std::vector<std::uint8_t> bgra(rgba);
  for (std::size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  FIBITMAP* image = FreeImage_ConvertFromRawBits(bgra.data(), static_cast<int>(w),
                                                 static_cast<int>(h), static_cast<int>(w * 4), 32,
                                                 0xFF0000, 0x00FF00, 0x0000FF, TRUE);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(FreeImage_Save(FIF_PNG, image, path.c_str(), 0));
  FreeImage_Unload(image);
}

TEST_F(EngineDisplayTest, FullScreenDeviceLoadsEveryTexture) {
  Open(640, 480, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  EXPECT_EQ(window.width, desktop.w);
  EXPECT_EQ(window.height, desktop.h);

  DeviceCatalog& catalog = GlobalCatalog();
  ASSERT_GE(EnumerateDevices(catalog), 1);
  saver::SaverSettings settings;
  ValidateMode(catalog, settings);
  std::uint32_t h = 0, w = 0, bits = 0;
  ASSERT_TRUE(GetSelectedMode(catalog, &h, &w, &bits));
  EXPECT_EQ(w, static_cast<std::uint32_t>(settings.Width));

  int effect_inits = 0;
  SceneHooks hooks;
  hooks.init_effect_object = [&](gfx::Device* device) {
    ++effect_inits;
    EXPECT_NE(device, nullptr);
  };
  ASSERT_EQ(StartRenderer(window, settings, {}, hooks), 0);
  gfx::Viewport vp;
  GetDevice()->GetViewport(&vp);
  EXPECT_EQ(vp.width, static_cast<std::uint32_t>(desktop.w));
  EXPECT_EQ(vp.height, static_cast<std::uint32_t>(desktop.h));
  EXPECT_EQ(effect_inits, 2);
  EXPECT_FALSE(IsPresentationVsynced());  // Xvfb has no vertical sync

  TextureTable& table = Textures();
  for (const TextureStep& step : TextureSteps()) {
    SCOPED_TRACE(step.step);
    // The world picture's step stays empty: each visit loads its own.
    if (step.step == kWorldPictureStep) {
      EXPECT_FALSE(*table.ByStep(step.step));
    }
    if (step.resource_id < 0) continue;
    EXPECT_TRUE(*table.ByStep(step.step)) << "resource " << step.resource_id;
  }
  EXPECT_EQ(table.font.glyph_count, kGlyphCount);
  for (const auto& glyph : table.font.glyphs) EXPECT_TRUE(glyph);
  // Every world picture loads too.
  for (int n = 0; n < 12; ++n) {
    TextureSlot picture;
    EXPECT_EQ(LoadWorldPicture(picture, GetDevice(), n), 0) << n;
  }

  ASSERT_EQ(TestCooperativeLevel(), 0);
  ASSERT_EQ(BeginFrame(), 0);
  ASSERT_EQ(EndFrame(), 0);
  EXPECT_EQ(PresentFrame(), 0);
  EXPECT_EQ(StopRenderer(), 0);
}

TEST_F(EngineDisplayTest, WindowedDeviceInAChildWindow) {
  Open(200, 150, 0);
  window.is_child = true;
  RendererOptions options;
  options.preview = true;
  ASSERT_EQ(StartRenderer(window, saver::SaverSettings{}, options, {}), 0);
  gfx::Viewport vp;
  GetDevice()->GetViewport(&vp);
  EXPECT_EQ(vp.width, 200u);
  EXPECT_EQ(vp.height, 150u);
  EXPECT_FALSE(Textures().ByStep(22)->get());
  ASSERT_EQ(BeginFrame(), 0);
  ASSERT_EQ(EndFrame(), 0);
  EXPECT_EQ(PresentFrame(), 0);
  EXPECT_EQ(StopRenderer(), 0);
}

TEST_F(EngineDisplayTest, RenderedFrameShowsLitFoggedModelAndClock) {
  Open(640, 480, 0);
  RendererOptions options;
  options.render_width = 640;
  options.render_height = 480;
  saver::SaverSettings settings;
  settings.ShowTime = 1;
  settings.ShowFPS = 1;
  ASSERT_EQ(StartRenderer(window, settings, options, {}), 0);
  gfx::Device* device = GetDevice();
  TextureSlot* wall = Textures().ByResource(385);
  ASSERT_TRUE(wall && *wall);

  const auto cube_bytes = engine_test::CubeModel();
  Model near_cube, far_cube;
  LoadModel(near_cube, cube_bytes);
  LoadModel(far_cube, cube_bytes);
  ASSERT_EQ(near_cube.groups.size(), 1u);
  near_cube.materials[0].texture = *wall;
  far_cube.materials[0].texture = *wall;
  FitModelHeight(near_cube, 2.5f);
  FitModelHeight(far_cube, 20.0f);
  SetModelRotation(near_cube, 25, 35, 0);
  SetModelPosition(near_cube, -0.5f, 0, 0);
  SetModelPosition(far_cube, 30, 20, 97);

  ASSERT_EQ(BeginFrame(), 0);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW,
                       gfx::LookAtLH({0, 0, -6}, {0, 0, 0}, {0, 1, 0}));
  constexpr std::uint32_t kFog = 0x00507090;
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, 0xFFE0E0E0u);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGCOLOR, kFog);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  DrawModel(far_cube, device);
  DrawModel(near_cube, device);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  std::tm noon{};
  noon.tm_hour = 12;
  noon.tm_min = 34;
  noon.tm_sec = 56;
  DrawOverlay(device, Textures().characters, 59.94f, noon, true, true);
  ASSERT_EQ(EndFrame(), 0);

  std::vector<std::uint8_t> rgba;
  std::uint32_t w = 0, h = 0;
  ASSERT_EQ(ReadFrame(&rgba, &w, &h), 0);
  ASSERT_EQ(w, 640u);
  ASSERT_EQ(h, 480u);
  const char* out_dir = std::getenv("TEST_BINARY_DIR");
  SavePng(rgba, w, h, std::string(out_dir ? out_dir : ".") + "/engine-frame.png");
  EXPECT_EQ(PresentFrame(), 0);

  // The far cube (its front 93 units away, fog ends at 100) is all but the
  // fog colour.
  const Pixel far = At(rgba, w, 524, 138);
  EXPECT_NEAR(far.r, 0x50, 16);
  EXPECT_NEAR(far.g, 0x70, 16);
  EXPECT_NEAR(far.b, 0x90, 16);
  // The near cube is textured and lit, not fogged: it differs from the fog.
  const Pixel near = At(rgba, w, 300, 240);
  EXPECT_GT(near.r + near.g + near.b, 60);
  EXPECT_GT(std::abs(near.r - 0x50) + std::abs(near.g - 0x70) + std::abs(near.b - 0x90), 40);
  // Clock digits in the bottom-right cells, frame rate in the top-left.
  auto bright_in = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Pixel p = At(rgba, w, x, y);
        count += p.r + p.g + p.b > 450;
      }
    return count;
  };
  EXPECT_GT(bright_in(448, 442, 638, 465), 100);
  EXPECT_GT(bright_in(6, 5, 6 + 5 * 24, 28), 50);
  EXPECT_EQ(bright_in(300, 440, 440, 470), 0);
  near_cube.materials[0].texture.reset();
  far_cube.materials[0].texture.reset();
  EXPECT_EQ(StopRenderer(), 0);
}

TEST_F(EngineDisplayTest, ContentAgentDrawsWithItsTextures) {
  ASSERT_NO_FATAL_FAILURE(StartWindowed(400, 400));
  gfx::Device* device = GetDevice();
  Model agent;
  LoadModelResource(agent, 255);
  ASSERT_EQ(agent.materials.size(), 3u);
  const std::int64_t textures[3] = {417, 415, 416};  // weapon, face, body
  for (int i = 0; i < 3; ++i) agent.materials[i].texture = *Textures().ByResource(textures[i]);
  FitModelHeight(agent, 7.0f);
  ScaleModel(agent, 1, 1, 0.85f);
  AddModelRotation(agent, 0, -90, 0);

  ASSERT_EQ(BeginFrame(), 0);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW,
                       gfx::LookAtLH({0, 0, -9}, {0, 0, 0}, {0, 1, 0}));
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, 0xFFFFFFFFu);
  DrawModel(agent, device);
  ASSERT_EQ(EndFrame(), 0);
  std::vector<std::uint8_t> rgba;
  std::uint32_t w = 0, h = 0;
  ASSERT_EQ(ReadFrame(&rgba, &w, &h), 0);
  const char* out_dir = std::getenv("TEST_BINARY_DIR");
  SavePng(rgba, w, h, std::string(out_dir ? out_dir : ".") + "/engine-agent.png");
  // The figure stands in the middle of the frame; the corners stay black.
  int covered = 0;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const Pixel p = At(rgba, w, static_cast<int>(x), static_cast<int>(y));
      covered += p.r + p.g + p.b > 0;
    }
  EXPECT_GT(covered, 400 * 400 / 40);
  const Pixel corner = At(rgba, w, 2, 2);
  EXPECT_EQ(corner.r + corner.g + corner.b, 0);
  for (auto& m : agent.materials) m.texture.reset();
  EXPECT_EQ(StopRenderer(), 0);
}

TEST_F(EngineDisplayTest, OverlayBlendKeepsTheBackgroundUnderDarkTexels) {
  ASSERT_NO_FATAL_FAILURE(StartWindowed(64, 64, true));
  gfx::Device* device = GetDevice();
  // Left half of the character black, right half white.
  TextureSlot character;
  ASSERT_EQ(CreateBlankTexture(character, device, 8, 8), 0);
  const gfx::Rect right{4, 0, 8, 8};
  character->ColorFill(&right, character->PackRgb(255, 255, 255));

  ASSERT_EQ(BeginFrame(), 0);
  gfx::Viewport vp;
  device->GetViewport(&vp);
  // Background: an untextured quad in its vertex colour (mid grey).
  OverlayQuad background;
  InitQuad(background);
  SetQuadRect(background, vp, 0, 0, 1, 1);
  for (auto& v : background.v) v.color = 0xFF808080u;
  device->SetTexture(0, nullptr);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_TLVERTEX, background.v.data(), 4, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  OverlayQuad quad;
  InitQuad(quad);
  SetQuadRect(quad, vp, 0.25f, 0.25f, 0.5f, 0.5f);
  DrawOverlayQuad(device, quad, character.get(), character.get());
  ASSERT_EQ(EndFrame(), 0);
  std::vector<std::uint8_t> rgba;
  std::uint32_t w = 0, h = 0;
  ASSERT_EQ(ReadFrame(&rgba, &w, &h), 0);
  const Pixel outside = At(rgba, w, 4, 4), dark = At(rgba, w, 22, 32), light = At(rgba, w, 42, 32);
  EXPECT_NEAR(outside.r, 128, 2);
  EXPECT_NEAR(dark.r, 128, 2);   // background x (1 - 0) + 0
  EXPECT_NEAR(light.g, 255, 2);  // background x (1 - 1) + 1
  character.reset();
  EXPECT_EQ(StopRenderer(), 0);
}

// Draws a quad covering (x, y, w, h) of the viewport with a texture and
// returns the colour at its centre.
Pixel DrawTexturedQuad(gfx::Device* device, gfx::Surface* texture, float x, float y, float w,
                       float h) {
  EXPECT_EQ(BeginFrame(), 0);
  gfx::Viewport vp;
  device->GetViewport(&vp);
  OverlayQuad quad;
  InitQuad(quad);
  SetQuadRect(quad, vp, x, y, w, h);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetTexture(0, texture);
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_TLVERTEX, quad.v.data(), 4, 0);
  device->SetTexture(0, nullptr);
  EXPECT_EQ(EndFrame(), 0);
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0, height = 0;
  EXPECT_EQ(ReadFrame(&rgba, &width, &height), 0);
  return At(rgba, width, static_cast<int>(vp.width * (x + w / 2)),
            static_cast<int>(vp.height * (y + h / 2)));
}

TEST_F(EngineDisplayTest, ChangedTexturesAndMipLevelsReachTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartWindowed(128, 128, true));
  gfx::Device* device = GetDevice();

  TextureSlot plain;
  ASSERT_EQ(CreateBlankTexture(plain, device, 16, 16), 0);
  plain->ColorFill(nullptr, plain->PackRgb(255, 0, 0));
  EXPECT_GT(DrawTexturedQuad(device, plain.get(), 0, 0, 1, 1).r, 250);
  // Changed through Lock/Unlock after it was drawn: the new picture shows.
  gfx::SurfaceDesc desc;
  ASSERT_EQ(plain->Lock(nullptr, &desc, 0), 0);
  for (std::uint32_t y = 0; y < desc.height; ++y)
    for (std::uint32_t x = 0; x < desc.width; ++x)
      static_cast<std::uint32_t*>(desc.bits)[y * desc.width + x] = 0x000000FFu;
  plain->Unlock(nullptr);
  const Pixel changed = DrawTexturedQuad(device, plain.get(), 0, 0, 1, 1);
  EXPECT_LT(changed.r, 5);
  EXPECT_GT(changed.b, 250);

  // Three levels in three colours: drawn at full size the top level shows,
  // drawn at a sixteenth of its size a smaller level does.
  TextureSlot mip;
  ASSERT_EQ(CreateMipTexture(mip, device, 128, 128, 3), 0);
  const std::uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  int level = 0;
  for (gfx::Surface* s = mip.get(); s; s = s->next_level(), ++level)
    s->ColorFill(nullptr, s->PackRgb(colours[level][0], colours[level][1], colours[level][2]));
  EXPECT_GT(DrawTexturedQuad(device, mip.get(), 0, 0, 1, 1).r, 250);
  const Pixel small = DrawTexturedQuad(device, mip.get(), 0.25f, 0.25f, 0.0625f, 0.0625f);
  EXPECT_LT(small.r, 128);
  EXPECT_GT(small.g + small.b, 128);
  plain.reset();
  mip.reset();
  EXPECT_EQ(StopRenderer(), 0);
}

// A large texture's main-memory pixels go once it is drawn (GL holds
// them); any later read brings them back as they were, in both pixel
// formats, and a texture read back keeps its pixels from then on. Small
// textures are not worth the round trip and keep theirs.
TEST_F(EngineDisplayTest, DrawnTexturesGiveTheirPixelsBackWhenRead) {
  ASSERT_NO_FATAL_FAILURE(StartWindowed(64, 64, true));
  gfx::Device* device = GetDevice();
  gfx::Ref<gfx::Surface> target;
  gfx::Ref<gfx::DirectDraw> dd;
  ASSERT_EQ(device->GetRenderTarget(target.put()), 0);
  ASSERT_EQ(target->GetDDInterface(dd.put()), 0);
  struct Case {
    gfx::PixelFormat format;
    std::uint32_t width, height;
    bool dropped;
  };
  // Odd widths: rows of 16-bit pixels are not a multiple of 4 bytes.
  const Case cases[] = {{gfx::FormatX8R8G8B8(), 129, 128, true},
                        {gfx::FormatR5G6B5(), 129, 128, true},
                        {gfx::FormatX8R8G8B8(), 15, 16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.bit_count << " bits, " << c.width << " wide");
    gfx::SurfaceDesc desc;
    desc.flags = gfx::DDSD_CAPS | gfx::DDSD_WIDTH | gfx::DDSD_HEIGHT | gfx::DDSD_PIXELFORMAT;
    desc.caps.caps = gfx::DDSCAPS_TEXTURE;
    desc.width = c.width;
    desc.height = c.height;
    desc.format = c.format;
    TextureSlot texture;
    ASSERT_EQ(dd->CreateSurface(desc, texture.put()), 0);
    gfx::SurfaceDesc locked;
    ASSERT_EQ(texture->Lock(nullptr, &locked, 0), 0);
    auto* bits = static_cast<std::uint8_t*>(locked.bits);
    for (std::uint32_t y = 0; y < c.height; ++y)
      for (std::uint32_t x = 0; x < c.width; ++x) {
        const std::uint32_t raw = texture->PackRgb(static_cast<std::uint8_t>(3 * x + y),
                                                   static_cast<std::uint8_t>(5 * y), 0x88);
        std::memcpy(bits + y * static_cast<std::uint32_t>(locked.pitch) +
                        x * texture->bytes_per_pixel(),
                    &raw, texture->bytes_per_pixel());
      }
    const std::vector<std::uint8_t> before(bits, bits + static_cast<std::size_t>(locked.pitch) * c.height);
    texture->Unlock(nullptr);
    const std::uint32_t corner = texture->ReadRgb(c.width - 1, c.height - 1);

    DrawTexturedQuad(device, texture.get(), 0, 0, 1, 1);
    EXPECT_EQ(texture->holds_pixels(), !c.dropped);
    EXPECT_EQ(texture->ReadRgb(c.width - 1, c.height - 1), corner);
    EXPECT_TRUE(texture->holds_pixels());
    ASSERT_EQ(texture->Lock(nullptr, &locked, 0), 0);
    bits = static_cast<std::uint8_t*>(locked.bits);
    EXPECT_EQ(std::vector<std::uint8_t>(bits, bits + before.size()), before);
    texture->Unlock(nullptr);
    // Changed (Unlock) and drawn again: uploaded, and this time kept.
    DrawTexturedQuad(device, texture.get(), 0, 0, 1, 1);
    EXPECT_TRUE(texture->holds_pixels());
  }
  target.reset();
  dd.reset();
  EXPECT_EQ(StopRenderer(), 0);
}

// A textured, lit, fogged cube over the clear colour, read back.
std::vector<std::uint8_t> DrawFoggedCube() {
  gfx::Device* device = GetDevice();
  Model cube;
  LoadModel(cube, engine_test::CubeModel());
  EXPECT_EQ(cube.groups.size(), 1u);
  if (cube.groups.empty()) return {};
  cube.materials[0].texture = *Textures().ByResource(385);
  FitModelHeight(cube, 2.5f);
  SetModelRotation(cube, 25, 35, 0);
  EXPECT_EQ(BeginFrame(), 0);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, gfx::LookAtLH({0, 0, -6}, {0, 0, 0}, {0, 1, 0}));
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, 0xFFE0E0E0u);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGCOLOR, 0x00507090u);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  DrawModel(cube, device);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  EXPECT_EQ(EndFrame(), 0);
  std::vector<std::uint8_t> rgba;
  std::uint32_t w = 0, h = 0;
  EXPECT_EQ(ReadFrame(&rgba, &w, &h), 0);
  cube.materials[0].texture.reset();
  return rgba;
}

// The largest difference of a colour channel between two frames of the
// same size (256 when the sizes differ).
int MaxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (i % 4 != 3) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// The colour at (x, y) (top row first) of the window's own back buffer.
Pixel WindowBufferAt(int x, int y, int height) {
  auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  auto read = reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>(
      SDL_GL_GetProcAddress("glReadPixels"));
  std::uint8_t p[4] = {};
  if (!bind || !read) {
    ADD_FAILURE() << "no glBindFramebuffer or glReadPixels";
    return {};
  }
  bind(GL_FRAMEBUFFER, 0);
  read(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

TEST_F(EngineDisplayTest, FrameDrawnIntoTheWindowMatchesTheOffScreenFrame) {
  // A hidden window cannot show its buffer: the frame goes to the
  // off-screen buffer. A shown window of the frame's size takes the frame
  // straight into its own back buffer; the picture must be the same.
  std::vector<std::uint8_t> frames[2];
  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    Open(160, 120, shown ? 0 : SDL_WINDOW_HIDDEN);
    RendererOptions options;
    options.render_width = 160;
    options.render_height = 120;
    ASSERT_EQ(StartRenderer(window, saver::SaverSettings{}, options, {}), 0);
    frames[shown] = DrawFoggedCube();
    ASSERT_EQ(frames[shown].size(), 160u * 120u * 4u);
    const Pixel centre = At(frames[shown], 160, 80, 60);
    const Pixel in_window = WindowBufferAt(80, 60, 120);
    const bool same = centre.r == in_window.r && centre.g == in_window.g && centre.b == in_window.b;
    EXPECT_EQ(same, shown == 1);
    EXPECT_GT(centre.r + centre.g + centre.b, 60);
    EXPECT_EQ(PresentFrame(), 0);
    TearDown();
    window = {};
  }
  // The two buffers' pixel formats may round a level differently.
  EXPECT_LE(MaxDifference(frames[0], frames[1]), 2);
}

// A textured floor and an untextured one beside it, lit (white unless
// told) and lying inside the fog's range, drawn as the corridor draws its
// walls and its reflection. With alpha testing on (alpha always passes) the
// fog comes from GL's own fog; without it the device carries the vertex fog
// in the vertex colours. The pictures must agree.
std::vector<std::uint8_t> DrawFoggedFloors(bool alpha_test, std::uint32_t ambient = 0xFFFFFFFFu,
                                           std::uint32_t fog = 0x00507090u, float near_z = 31) {
  gfx::Device* device = GetDevice();
  EXPECT_EQ(BeginFrame(), 0);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, gfx::LookAtLH({0, 4, 0}, {0, 3, 10}, {0, 1, 0}));
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, ambient);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGCOLOR, fog);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHATESTENABLE, alpha_test ? 1 : 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHAFUNC, gfx::D3DCMP_ALWAYS);
  device->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
  device->SetTexture(0, Textures().ByResource(385)->get());
  for (float x : {-40.0f, 0.5f}) {
    const gfx::Vertex quad[4] = {{x, 0, near_z, 0, 1, 0, 0, 0},
                                 {x + 39.5f, 0, near_z, 0, 1, 0, 4, 0},
                                 {x, 0, 99, 0, 1, 0, 0, 8},
                                 {x + 39.5f, 0, 99, 0, 1, 0, 4, 8}};
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_VERTEX, quad, 4, 0);
    device->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
  }
  device->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
  device->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHATESTENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
  EXPECT_EQ(EndFrame(), 0);
  std::vector<std::uint8_t> rgba;
  std::uint32_t w = 0, h = 0;
  EXPECT_EQ(ReadFrame(&rgba, &w, &h), 0);
  return rgba;
}

TEST_F(EngineDisplayTest, FogCarriedInTheVertexColoursLooksLikeGlFog) {
  ASSERT_NO_FATAL_FAILURE(StartWindowed(320, 240));
  const std::vector<std::uint8_t> gl_fog = DrawFoggedFloors(true);
  const std::vector<std::uint8_t> carried = DrawFoggedFloors(false);
  ASSERT_EQ(gl_fog.size(), 320u * 240u * 4u);
  EXPECT_LE(MaxDifference(gl_fog, carried), 3);
  // Each floor goes from nearly its own colour at its near edge to nearly
  // the fog colour at its far edge (a row there spans several units).
  for (int x : {100, 220}) {
    int top = 0, bottom = 239;  // the floor's far and near edges
    while (top < 239 && At(carried, 320, x, top).r + At(carried, 320, x, top).b == 0) ++top;
    while (bottom > top && At(carried, 320, x, bottom).r + At(carried, 320, x, bottom).b == 0) --bottom;
    ASSERT_LT(top + 4, bottom) << x;
    const Pixel far = At(carried, 320, x, top + 1), near = At(carried, 320, x, bottom - 1);
    EXPECT_NEAR(far.r, 0x50, 40) << x;
    EXPECT_NEAR(far.b, 0x90, 40) << x;
    EXPECT_GT(near.r + near.g + near.b, 400) << x;
  }
  // Grey light and black fog, as the coded look lights its floor: the
  // textured floor's fog rides in the colour the texture is multiplied by.
  const std::vector<std::uint8_t> gl_dark = DrawFoggedFloors(true, 0xFFB0B0B0u, 0);
  const std::vector<std::uint8_t> carried_dark = DrawFoggedFloors(false, 0xFFB0B0B0u, 0);
  EXPECT_LE(MaxDifference(gl_dark, carried_dark), 3);
  EXPECT_GT(MaxDifference(carried_dark, std::vector<std::uint8_t>(carried_dark.size(), 0)), 100);
  // Floors reaching in front of the fog's start: the factor is not linear
  // across them, and the textured floor (the left one) must still look
  // like GL's fog.
  auto left_half = [](std::vector<std::uint8_t> rgba) {
    for (std::size_t i = 0; i < rgba.size(); ++i)
      if (i / 4 % 320 >= 160) rgba[i] = 0;
    return rgba;
  };
  EXPECT_LE(MaxDifference(left_half(DrawFoggedFloors(true, 0xFFB0B0B0u, 0, 5)),
                          left_half(DrawFoggedFloors(false, 0xFFB0B0B0u, 0, 5))),
            3);
  EXPECT_EQ(StopRenderer(), 0);
}

TEST_F(EngineDisplayTest, ResizedWindowStillShowsTheWholeFrame) {
  // Once the window no longer has the frame's size, frames are drawn at
  // their own size off screen again and scaled to the window.
  ASSERT_NO_FATAL_FAILURE(StartWindowed(160, 120));
  const std::vector<std::uint8_t> before = DrawFoggedCube();
  ASSERT_EQ(PresentFrame(), 0);
  SDL_SetWindowSize(window.sdl, 320, 240);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window.sdl, &w, &h);
  ASSERT_EQ(w, 320) << "the window was not resized";
  const std::vector<std::uint8_t> after = DrawFoggedCube();
  EXPECT_LE(MaxDifference(after, before), 2);
  // The frame is not in the window's back buffer until it is presented.
  const Pixel centre = At(after, 160, 80, 60);
  const Pixel in_window = WindowBufferAt(160, 120, 240);
  EXPECT_FALSE(centre.r == in_window.r && centre.g == in_window.g && centre.b == in_window.b);
  ASSERT_EQ(PresentFrame(), 0);
}

}  // namespace
