// Renderer start, set-up, frames and release through the recording backend.
#include "saver/engine/renderer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gfx/matrix.h"
#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;

// Renderer calls are free functions with no handle, so TearDown stops the renderer after every
// test; a failed ASSERT that returns early still leaves nothing running for the next test.
struct RendererTest : ::testing::Test {
  void TearDown() override { StopRenderer(); }

  // Fixed 1024x768 window; passing true marks it as a child window, which the preview test uses.
  platform::scrnsave::SaverWindow Window(bool child = false) {
    platform::scrnsave::SaverWindow w;
    w.is_child = child;
    w.width = 1024;
    w.height = 768;
    return w;
  }
  // Defaults match the window, so the first rung asks for 1024x768 at 32 bits; a nonzero desktop
  // sets UseDesktopSettings.
  saver::SaverSettings Settings(int w = 1024, int h = 768, int bits = 32, int desktop = 0) {
    saver::SaverSettings s;
    s.Width = w;
    s.Height = h;
    s.BitCount = bits;
    s.UseDesktopSettings = desktop;
    return s;
  }
};

// Keeps only the four state-setting call kinds in recorded order, so the expected list below can
// be matched by index without surface or mode calls in between.
std::vector<gfx::Call> StateCalls(const gfx::RecordingBackend& backend) {
  std::vector<gfx::Call> out;
  for (const gfx::Call& c : backend.calls()) {
    const std::string n = c.name;
    if (n == "SetRenderState" || n == "SetTextureStageState" || n == "SetMaterial" ||
        n == "SetTransform") {
      out.push_back(c);
    }
  }
  return out;
}

// Reads the matrix carried by a recorded SetTransform call by copying the first sizeof(Matrix)
// bytes of its data payload.
gfx::Matrix MatrixOf(const gfx::Call& c) {
  gfx::Matrix m;
  std::memcpy(&m, c.data.data(), sizeof m);
  return m;
}

// last_frame starts at -1, so the EXPECT_GE proves StartRenderer wrote a frame time through the
// options pointer.
TEST_F(RendererTest, DeviceSetUpInOrder) {
  gfx::ScopedRecordingBackend backend;
  auto window = Window();
  float last_frame = -1;
  RendererOptions options;
  options.last_frame_time = &last_frame;
  ASSERT_EQ(StartRenderer(window, Settings(), options, {}), 0);
  EXPECT_GE(last_frame, 0.0f);

  const auto calls = StateCalls(*backend);
  // Float render states such as FOGSTART are recorded as their 32-bit pattern, so f compares
  // against the bits of 30.0f rather than the value 30.
  const auto f = [](float v) { return double(std::bit_cast<std::uint32_t>(v)); };
  // (name, args...) expected in this order.
  const std::vector<std::pair<std::string, std::vector<double>>> expected = {
      {"SetRenderState", {gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE}},
      {"SetTextureStageState", {0, gfx::D3DTSS_ADDRESS, gfx::D3DTADDRESS_WRAP}},
      {"SetTextureStageState", {0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE}},
      {"SetTextureStageState", {0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE}},
      {"SetTextureStageState", {0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE}},
      {"SetTextureStageState", {0, gfx::D3DTSS_MINFILTER, gfx::D3DTFN_LINEAR}},
      {"SetTextureStageState", {0, gfx::D3DTSS_MIPFILTER, gfx::D3DTFP_LINEAR}},
      {"SetTextureStageState", {0, gfx::D3DTSS_MAGFILTER, gfx::D3DTFG_LINEAR}},
      {"SetTextureStageState", {0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1}},
      {"SetTextureStageState", {0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE}},
      {"SetTextureStageState", {1, gfx::D3DTSS_ADDRESS, gfx::D3DTADDRESS_WRAP}},
      {"SetTextureStageState", {1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE}},
      {"SetTextureStageState", {1, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE}},
      {"SetTextureStageState", {1, gfx::D3DTSS_COLORARG2, gfx::D3DTA_CURRENT}},
      {"SetTextureStageState", {1, gfx::D3DTSS_MINFILTER, gfx::D3DTFN_LINEAR}},
      {"SetTextureStageState", {1, gfx::D3DTSS_MAGFILTER, gfx::D3DTFG_LINEAR}},
      {"SetTextureStageState", {1, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1}},
      {"SetTextureStageState", {1, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_DITHERENABLE, 1}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_SPECULARENABLE, 1}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_NORMALIZENORMALS, 1}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_SHADEMODE, gfx::D3DSHADE_GOURAUD}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_FOGSTART, f(30.0f)}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_FOGEND, f(100.0f)}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_FOGTABLEMODE, gfx::D3DFOG_NONE}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_FOGVERTEXMODE, gfx::D3DFOG_LINEAR}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_RANGEFOGENABLE, 0}},
      {"SetMaterial", {}},
      {"SetRenderState", {gfx::D3DRENDERSTATE_LIGHTING, 1}},
      {"SetTransform", {gfx::D3DTRANSFORMSTATE_WORLD}},
      {"SetTransform", {gfx::D3DTRANSFORMSTATE_VIEW}},
      {"SetTransform", {gfx::D3DTRANSFORMSTATE_PROJECTION}},
  };
  // Only the leading expected.size() state calls are checked; any state calls after the projection
  // transform are allowed.
  ASSERT_GE(calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].name, expected[i].first);
    // SetMaterial has no arguments and SetTransform only its state id here; their payloads are
    // checked separately below.
    for (std::size_t a = 0; a < expected[i].second.size(); ++a)
      EXPECT_EQ(calls[i].arg(static_cast<int>(a)), expected[i].second[a]);
  }

  // Entry 29 (0-based) of the expected list is the SetMaterial call, so its data holds the
  // material.
  gfx::Material material;
  std::memcpy(&material, calls[29].data.data(), sizeof material);
  EXPECT_EQ(material.diffuse, (gfx::ColorValue{1, 1, 1, 1}));
  EXPECT_EQ(material.ambient, (gfx::ColorValue{1, 1, 1, 1}));
  EXPECT_EQ(material.specular, (gfx::ColorValue{}));
  EXPECT_EQ(material.emissive, (gfx::ColorValue{}));
  EXPECT_EQ(material.power, 0.0f);

  // Entries 31, 32 and 33 are the world, view and projection transforms, in that order.
  EXPECT_EQ(MatrixOf(calls[31]), gfx::IdentityMatrix());
  // The view is identity with _43 = 1, a translation of one unit along z.
  gfx::Matrix view = gfx::IdentityMatrix();
  view._43 = 1;
  EXPECT_EQ(MatrixOf(calls[32]), view);

  // Projection uses near 0.05 and far 100; these checks pin each nonzero entry of a left-handed
  // perspective matrix.
  const gfx::Matrix p = MatrixOf(calls[33]);
  // Half field of view is 0.15π (27 degrees), so the x and y scale is 1 / tan(27°) ≈ 1.9626.
  const float cot = 1.0f / std::tan(0.15f * 3.14159265f);
  EXPECT_NEAR(p._11, cot, 1e-5);
  EXPECT_NEAR(p._22, cot, 1e-5);
  // _33 = far / (far − near) = 100 / 99.95 ≈ 1.0005.
  EXPECT_NEAR(p._33, 100.0f / 99.95f, 1e-6);
  EXPECT_EQ(p._34, 1.0f);
  // _43 = −near × _33 ≈ −0.050025, and _34 = 1 makes w take the view-space z.
  EXPECT_NEAR(p._43, -0.05f * 100.0f / 99.95f, 1e-7);
  EXPECT_EQ(p._44, 1.0f);
  // Get is 0-based, so (2,3) and (3,2) are _34 and _43 and are left out; every other off-diagonal
  // entry must be zero.
  for (auto [r, c] : {std::pair{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1},
                      {3, 0}, {3, 1}}) {
    EXPECT_EQ(p.Get(r, c), 0.0f) << r << "," << c;
  }
}

// Which rungs of the fallback chain run, given what fails.
TEST_F(RendererTest, FallbackChain) {
  // fail returns an HRESULT for each recorded call (nullptr fails nothing); attempts lists, per
  // CreateDevice reached, the device id and the last display mode set before it.
  struct Case {
    const char* name;
    std::function<gfx::HRESULT(const gfx::Call&)> fail;
    std::vector<std::string> attempts;  // "device w x h x bits" per CreateDevice reached
    gfx::HRESULT result;
  };
  // Recorded names are compared as std::string because Call::name is compared by content, not
  // pointer.
  auto named = [](const gfx::Call& c, const char* n) { return std::string(c.name) == n; };
  // The no-hardware case shows the full chain: device 1 at 1024x768x32, then x16, then 640x480x16,
  // then device 3 at 640x480x16. A refused SetDisplayMode skips its CreateDevice, and a failing
  // GetAttachedSurface stops every rung before any device.
  const Case cases[] = {
      {"first rung works", nullptr, {"1 1024x768x32"}, 0},
      {"32 bits refused",
       [&](const gfx::Call& c) {
         return named(c, "SetDisplayMode") && c.arg(2) == 32 ? gfx::E_FAIL : gfx::S_OK;
       },
       {"1 1024x768x16"}, 0},
      {"mode size refused",
       [&](const gfx::Call& c) {
         return named(c, "SetDisplayMode") && c.arg(0) == 1024 ? gfx::E_FAIL : gfx::S_OK;
       },
       {"1 640x480x16"}, 0},
      {"no hardware device",
       [&](const gfx::Call& c) {
         return named(c, "CreateDevice") && c.arg(0) == double(gfx::DeviceId::HAL) ? gfx::E_FAIL
                                                                                  : gfx::S_OK;
       },
       {"1 1024x768x32", "1 1024x768x16", "1 640x480x16", "3 640x480x16"}, 0},
      {"no back buffer anywhere",
       [&](const gfx::Call& c) {
         return named(c, "GetAttachedSurface") ? gfx::E_FAIL : gfx::S_OK;
       },
       {}, gfx::E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::RecordingConfig config;
    config.fail = c.fail;
    gfx::ScopedRecordingBackend backend(config);
    auto window = Window();
    EXPECT_EQ(StartRenderer(window, Settings(), {}, {}), c.result);
    // RendererRunning must be true exactly when the start succeeded.
    EXPECT_EQ(RendererRunning(), c.result == 0);
    std::vector<std::string> attempts;
    std::string mode;
    // mode keeps the latest SetDisplayMode, so each CreateDevice is tagged with the mode in force
    // when it ran.
    for (const gfx::Call& call : backend->calls()) {
      if (named(call, "SetDisplayMode")) {
        mode = std::to_string(int(call.arg(0))) + "x" + std::to_string(int(call.arg(1))) + "x" +
               std::to_string(int(call.arg(2)));
      }
      if (named(call, "CreateDevice")) attempts.push_back(std::to_string(int(call.arg(0))) + " " + mode);
    }
    EXPECT_EQ(attempts, c.attempts);
    // Each case starts its own renderer, so it is stopped inside the loop; TearDown runs only once
    // after all cases.
    StopRenderer();
  }
}

// Only the first SetMaterial fails; the counter increments only when the name matches, because &&
// short-circuits. The first rung's device set-up fails, its scene objects are released once, and
// the 16-bit rung succeeds.
TEST_F(RendererTest, SetUpFailureReleasesAndTriesTheNextRung) {
  int material_calls = 0;
  gfx::RecordingConfig config;
  config.fail = [&](const gfx::Call& c) {
    return std::string(c.name) == "SetMaterial" && ++material_calls == 1 ? gfx::E_FAIL : gfx::S_OK;
  };
  gfx::ScopedRecordingBackend backend(config);
  int releases = 0;
  SceneHooks hooks;
  hooks.release_device_objects = [&] { ++releases; };
  auto window = Window();
  ASSERT_EQ(StartRenderer(window, Settings(), {}, hooks), 0);
  EXPECT_EQ(releases, 1);
  const auto modes = backend->CallsNamed("SetDisplayMode");
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1].arg(2), 16);
  // The failed attempt gave its display back before the next one began.
  const auto levels = backend->CallsNamed("SetCooperativeLevel");
  // At least three levels: the first attempt's, the NORMAL level that restores the display, and
  // the second attempt's.
  ASSERT_GE(levels.size(), 3u);
  EXPECT_EQ(levels[1].arg(0), gfx::DDSCL_NORMAL);
}

// Two independent starts, each on its own backend scope, check failures that end the whole chain.
TEST_F(RendererTest, StartFailures) {
  // The scene's own initialisation failing stops everything before any device.
  {
    gfx::ScopedRecordingBackend backend;
    SceneHooks hooks;
    hooks.scene_init = [] { return gfx::E_FAIL; };
    auto window = Window();
    EXPECT_EQ(StartRenderer(window, Settings(), {}, hooks), gfx::E_FAIL);
    // No DirectDrawCreateEx call shows scene_init runs before any DirectDraw object is made.
    EXPECT_TRUE(backend->CallsNamed("DirectDrawCreateEx").empty());
  }
  // A 256-colour desktop makes every rung fail.
  {
    gfx::RecordingConfig config;
    config.desktop_bits = 8;
    gfx::ScopedRecordingBackend backend(config);
    auto window = Window();
    EXPECT_EQ(StartRenderer(window, Settings(), {}, {}), gfx::E_FAIL);
    // Four GetDisplayMode calls with no SetDisplayMode: each rung reads the 8-bit desktop mode and
    // gives up before changing it.
    EXPECT_EQ(backend->CallsNamed("GetDisplayMode").size(), 4u);
    EXPECT_TRUE(backend->CallsNamed("SetDisplayMode").empty());
    // After a failed start there is no device, and presenting reports the renderer as not
    // initialised.
    EXPECT_EQ(PresentFrame(), D3DFWERR_NOTINITIALIZED);
    EXPECT_EQ(GetDevice(), nullptr);
  }
}

// With desktop settings, the 640x480x16 in Settings is ignored; the size comes from the window and
// the first depth from the 32-bit desktop, which the fail hook refuses, so the second mode falls
// back to 16.
TEST_F(RendererTest, DesktopSettingsUseTheWindowSizeAndDesktopDepth) {
  gfx::RecordingConfig config;
  config.desktop_bits = 32;
  config.fail = [](const gfx::Call& c) {
    return std::string(c.name) == "SetDisplayMode" && c.arg(2) == 32 ? gfx::E_FAIL : gfx::S_OK;
  };
  gfx::ScopedRecordingBackend backend(config);
  auto window = Window();
  window.width = 1000;  // not a listed mode: used unchanged
  window.height = 700;
  ASSERT_EQ(StartRenderer(window, Settings(640, 480, 16, 1), {}, {}), 0);
  const auto modes = backend->CallsNamed("SetDisplayMode");
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].arg(0), 1000);
  EXPECT_EQ(modes[0].arg(1), 700);
  EXPECT_EQ(modes[1].arg(2), 16);
}

// render_width and render_height override the window size for the viewport and for ReadFrame;
// 320x200 RGBA is 320 × 200 × 4 = 256000 bytes.
TEST_F(RendererTest, CaptureSizeIsExact) {
  gfx::ScopedRecordingBackend backend;
  auto window = Window();
  RendererOptions options;
  options.render_width = 320;
  options.render_height = 200;
  ASSERT_EQ(StartRenderer(window, Settings(1024, 768, 32, 1), options, {}), 0);
  gfx::Viewport vp;
  GetDevice()->GetViewport(&vp);
  EXPECT_EQ(vp.width, 320u);
  EXPECT_EQ(vp.height, 200u);
  std::vector<std::uint8_t> rgba;
  std::uint32_t w = 0, h = 0;
  ASSERT_EQ(ReadFrame(&rgba, &w, &h), 0);
  EXPECT_EQ(w, 320u);
  EXPECT_EQ(rgba.size(), 320u * 200u * 4u);
}

// A named block of render states is set in order as single calls are, and
// stops at the first state the device refuses.
TEST_F(RendererTest, RenderStateBlockSetsEachStateInOrder) {
  gfx::ScopedRecordingBackend backend;
  auto window = Window();
  ASSERT_EQ(StartRenderer(window, Settings(), {}, {}), 0);
  gfx::Device* device = GetDevice();
  constexpr gfx::RenderStateValue kAdditive[] = {
      {gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE},
      {gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1},
      {gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE},
      {gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE}};
  // Start-up already set render states, so the new calls are indexed from this count.
  const std::size_t before = backend->CallsNamed("SetRenderState").size();
  // Each state must reach the device as its own SetRenderState call, in array order, and be
  // readable back.
  ASSERT_EQ(device->ApplyRenderStates(kAdditive), 0);
  const auto calls = backend->CallsNamed("SetRenderState");
  ASSERT_EQ(calls.size(), before + 4);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[before + i].arg(0), double(kAdditive[i].state));
    EXPECT_EQ(calls[before + i].arg(1), double(kAdditive[i].value));
    std::uint32_t value = 0;
    device->GetRenderState(kAdditive[i].state, &value);
    EXPECT_EQ(value, kAdditive[i].value);
  }
  // The middle state is kRenderStateCount, one past the last valid state, so the device refuses
  // it.
  const gfx::RenderStateValue bad[] = {{gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ZERO},
                                       {gfx::RenderState(gfx::kRenderStateCount), 1},
                                       {gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ZERO}};
  // SRCBLEND, before the bad state, becomes ZERO; DESTBLEND, after it, keeps ONE from kAdditive.
  EXPECT_NE(device->ApplyRenderStates(bad), 0);
  std::uint32_t src = 0, dst = 0;
  device->GetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, &src);
  device->GetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, &dst);
  EXPECT_EQ(src, std::uint32_t(gfx::D3DBLEND_ZERO));
  EXPECT_EQ(dst, std::uint32_t(gfx::D3DBLEND_ONE));
}

// Only a HAL device with hardware rasterisation and 16/32-bit rendering is offered, so the chosen
// z format depends on the listed formats and raster caps.
TEST_F(RendererTest, ZBufferChoice) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> formats;
    std::uint32_t raster_caps;
    // The cases cover, in order: the z depth matching the 32-bit back buffer is preferred;
    // otherwise the first 16-bit one; 24 alone fails the start; ZBUFFERLESSHSR makes no z-buffer
    // even though 16 is listed.
    int want_bits;  // 0: no z-buffer made; -1: start fails
  };
  const Case cases[] = {
      {"matches the back buffer", {16, 24, 32}, 0, 32},
      {"else the first 16-bit", {24, 16}, 0, 16},
      {"none usable", {24}, 0, -1},
      {"hidden-surface removal without z", {16}, gfx::D3DPRASTERCAPS_ZBUFFERLESSHSR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::RecordingConfig config;
    // Each case lists z formats by bit depth; their order matters for the first-16-bit rule.
    for (auto b : c.formats) config.zbuffer_formats.push_back(gfx::FormatZBuffer(b));
    gfx::DeviceDesc hal;
    hal.id = gfx::DeviceId::HAL;
    hal.dev_caps = gfx::D3DDEVCAPS_HWRASTERIZATION;
    hal.render_bit_depths = gfx::DDBD_16 | gfx::DDBD_32;
    hal.triangle_raster_caps = c.raster_caps;
    config.devices = {hal};
    gfx::ScopedRecordingBackend backend(config);
    auto window = Window();
    const gfx::HRESULT hr = StartRenderer(window, Settings(), {}, {});
    EXPECT_EQ(hr, c.want_bits < 0 ? gfx::E_FAIL : 0);
    std::vector<gfx::Call> z;
    for (const auto& call : backend->CallsNamed("CreateSurface"))
      if (int(call.arg(0)) & gfx::DDSCAPS_ZBUFFER) z.push_back(call);
    if (c.want_bits > 0) {
      ASSERT_EQ(z.size(), 1u);
      // arg(3) is the z depth; the surface must be in video memory and as wide as the 1024-pixel
      // back buffer.
      EXPECT_EQ(z[0].arg(3), c.want_bits);
      EXPECT_TRUE(int(z[0].arg(0)) & gfx::DDSCAPS_VIDEOMEMORY);
      EXPECT_EQ(z[0].arg(1), 1024);
    } else {
      EXPECT_TRUE(z.empty());
    }
    StopRenderer();
  }
}

// Full-screen frames: BeginFrame clears target and z to colour 0 and depth 1.0 and then begins the
// scene; PresentFrame flips.
TEST_F(RendererTest, FramesPresentationAndLostSurfaces) {
  gfx::ScopedRecordingBackend backend;
  int restores = 0;
  SceneHooks hooks;
  hooks.restore_surfaces = [&] { ++restores; };
  auto window = Window();
  ASSERT_EQ(StartRenderer(window, Settings(), {}, hooks), 0);
  EXPECT_TRUE(IsPresentationVsynced());
  ASSERT_EQ(TestCooperativeLevel(), 0);
  // Clearing the log leaves only one frame's calls for the exact-sequence check.
  backend->ClearCalls();
  ASSERT_EQ(BeginFrame(), 0);
  ASSERT_EQ(EndFrame(), 0);
  ASSERT_EQ(PresentFrame(), 0);
  const auto clear = backend->CallsNamed("Clear");
  ASSERT_EQ(clear.size(), 1u);
  EXPECT_EQ(clear[0].arg(1), gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER);
  EXPECT_EQ(clear[0].arg(2), 0);
  EXPECT_EQ(clear[0].arg(3), 1.0);
  EXPECT_EQ(backend->names(),
            (std::vector<std::string>{"Clear", "BeginScene", "EndScene", "Flip"}));

  // After all surfaces are lost, presenting reports SURFACELOST and BeginFrame fails until
  // RestoreAllSurfaces runs, which calls the restore_surfaces hook once.
  GetDirectDraw()->LoseAllSurfaces();
  EXPECT_EQ(PresentFrame(), gfx::DDERR_SURFACELOST);
  EXPECT_EQ(BeginFrame(), gfx::E_FAIL);
  ASSERT_EQ(RestoreAllSurfaces(), 0);
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(PresentFrame(), 0);
}

// The preview child window keeps the display mode, clips to the window, uses NORMAL|FPUSETUP,
// sizes the viewport to the window and presents by one Blt; init_effect_object is never called.
TEST_F(RendererTest, PreviewIsWindowedWithoutTextures) {
  gfx::ScopedRecordingBackend backend;
  int effect_inits = 0;
  SceneHooks hooks;
  hooks.init_effect_object = [&](gfx::Device*) { ++effect_inits; };
  auto window = Window(/*child=*/true);
  window.width = 152;
  window.height = 112;
  RendererOptions options;
  options.preview = true;
  ASSERT_EQ(StartRenderer(window, Settings(), options, hooks), 0);
  EXPECT_EQ(effect_inits, 0);
  EXPECT_TRUE(backend->CallsNamed("SetDisplayMode").empty());
  EXPECT_EQ(backend->CallsNamed("CreateClipper").size(), 1u);
  const auto levels = backend->CallsNamed("SetCooperativeLevel");
  EXPECT_EQ(levels[0].arg(0), gfx::DDSCL_NORMAL | gfx::DDSCL_FPUSETUP);
  gfx::Viewport vp;
  GetDevice()->GetViewport(&vp);
  EXPECT_EQ(vp.width, 152u);
  EXPECT_EQ(vp.height, 112u);
  backend->ClearCalls();
  EXPECT_EQ(PresentFrame(), 0);
  EXPECT_EQ(backend->names(), std::vector<std::string>{"Blt"});
  EXPECT_EQ(backend->present_count(), 1);
}

// release_device_objects runs while only the start-up SetCooperativeLevel has been recorded, so
// scene objects go before the display is given back; final_cleanup runs last.
TEST_F(RendererTest, StopReleasesSceneObjectsFirstAndReportsLeftReferences) {
  gfx::ScopedRecordingBackend backend;
  std::vector<std::string> order;
  SceneHooks hooks;
  hooks.release_device_objects = [&] {
    order.push_back("scene release, backend calls so far: " +
                    std::to_string(backend->CallsNamed("SetCooperativeLevel").size()));
  };
  hooks.final_cleanup = [&] { order.push_back("final"); };
  auto window = Window();
  ASSERT_EQ(StartRenderer(window, Settings(), {}, hooks), 0);
  EXPECT_EQ(StopRenderer(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"scene release, backend calls so far: 1", "final"}));
  // Stopping hands the display back at NORMAL level.
  EXPECT_EQ(backend->CallsNamed("SetCooperativeLevel").back().arg(0), gfx::DDSCL_NORMAL);

  // A texture the scene kept past the release keeps DirectDraw referenced.
  ASSERT_EQ(StartRenderer(window, Settings(), {}, {}), 0);
  // A texture still held when StopRenderer runs makes it report D3DFWERR_NONZEROREFCOUNT.
  TextureSlot kept;
  ASSERT_EQ(CreateBlankTexture(kept, GetDevice(), 8, 8), 0);
  EXPECT_EQ(StopRenderer(), D3DFWERR_NONZEROREFCOUNT);
  kept.reset();  // the last reference: everything goes

  // So does a device someone still holds.
  ASSERT_EQ(StartRenderer(window, Settings(), {}, {}), 0);
  // Share takes an extra reference to the device, which also makes StopRenderer report a nonzero
  // count.
  gfx::Ref<gfx::Device> device = gfx::Ref<gfx::Device>::Share(GetDevice());
  EXPECT_EQ(StopRenderer(), D3DFWERR_NONZEROREFCOUNT);
}

}  // namespace
