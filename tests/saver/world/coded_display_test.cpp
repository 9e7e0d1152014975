// The coded look on the real OpenGL device under Xvfb: the coded corridor
// after 5 seconds with a fixed seed, compared with a tolerant reference
// picture (WORLD_UPDATE_REFERENCES=1 rewrites it after a deliberate change),
// and the coded world's effects together in one frame, saved for a look
// and checked for their colours.
#include <FreeImage.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "frame_image.h"
#include "scene_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scrnsave/window.h"
#include "platform/system/system.h"
#include "saver/engine/renderer.h"
#include "saver/engine/texture_table.h"
#include "saver/world/camera.h"
#include "saver/world/coded_look.h"
#include "saver/world/corridor.h"
#include "saver/world/scene.h"
#include "saver/world/scene_random.h"

namespace {

using saver_test::Frame;
using saver_test::LoadPng;
using saver_test::SavePng;

namespace gfx = platform::gfx;
using namespace saver::world;

std::string Path(const char* variable, const std::string& tail) {
  const char* dir = std::getenv(variable);
  // Without the variable, the path is taken relative to the current directory.
  return std::string(dir ? dir : ".") + tail;
}

// Mean of each channel over a rectangle given in fractions of the frame.
std::array<double, 3> MeanColour(const Frame& f, double x0, double y0, double x1, double y1) {
  std::array<double, 3> sum{};
  int n = 0;
  // Fractions are truncated to pixel indices and the end is excluded. On 400 x 300, 0.45 to 0.55
  // covers x 180 to 219 and y 135 to 164.
  for (auto y = static_cast<std::uint32_t>(y0 * f.height); y < static_cast<std::uint32_t>(y1 * f.height); ++y)
    for (auto x = static_cast<std::uint32_t>(x0 * f.width); x < static_cast<std::uint32_t>(x1 * f.width); ++x) {
      // Pixels are four bytes each; only the first three, red, green and blue, are summed.
      const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
      for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += p[c];
      ++n;
    }
  // An empty rectangle gives zeros instead of dividing by zero.
  for (double& s : sum) s = n ? s / n : 0;
  return sum;
}

class CodedFrames : public testing::Test {
 protected:
  // SDL video is started once for the suite, before any window is created.
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override {
    // The renderer is stopped before the window it draws into is destroyed.
    saver::engine::StopRenderer();
    if (window_.sdl) SDL_DestroyWindow(window_.sdl);
  }
  gfx::Device* Start(int width, int height) {
    return saver_test::StartSceneInWindow(&window_, &settings_, "coded", width, height, 3);
  }
  Frame Grab(const std::string& name) {
    Frame f;
    // Reads back the frame that was just ended. It is saved under TEST_BINARY_DIR so it can be
    // inspected after a failure.
    EXPECT_EQ(saver::engine::ReadFrame(&f.rgba, &f.width, &f.height), 0);
    EXPECT_TRUE(SavePng(f, Path("TEST_BINARY_DIR", "/" + name)));
    return f;
  }

  platform::scrnsave::SaverWindow window_;
  saver::SaverSettings settings_;
};

TEST_F(CodedFrames, CodedCorridorIsGreenCodeFadingIntoBlackAndMatchesItsReference) {
  gfx::Device* device = Start(400, 300);
  ASSERT_NE(device, nullptr);
  // Each update is followed by a redraw of the code texture, so the code has advanced by the time
  // the picture is taken.
  for (int step = 0; step < 5 * 25; ++step) {
    SceneUpdate(device, 0.4f);
    SceneRedrawCodeTexture(device);
  }
  // Down the corridor from its third segment.
  CorridorScene& scene = Scene();
  // The camera is placed explicitly after the run, so the picture does not depend on where the
  // flight had got to.
  scene.position = {SegmentCentre(scene, 3), scene.eye_height, 0.0f};
  scene.look_at_mode = true;
  scene.look_target = scene.position + Vector3{100, 0, 0};
  scene.yaw = 0;
  scene.pitch = 0;
  // An update with zero time applies the new pose without moving the scene on.
  SceneUpdate(device, 0.0f);
  ASSERT_EQ(saver::engine::BeginFrame(), 0);
  SceneRender(device);
  SceneRedrawCodeTexture(device);
  ASSERT_EQ(saver::engine::EndFrame(), 0);
  const Frame f = Grab("coded-5s.png");
  // The size is checked before the reference comparison, which needs matching sizes.
  ASSERT_EQ(f.width, 400u);

  const auto all = MeanColour(f, 0, 0, 1, 1);
  EXPECT_GT(all[1], 20.0);           // plenty of code
  EXPECT_GT(all[1], 2.0 * all[0]);   // and green
  EXPECT_GT(all[1], 1.5 * all[2]);
  const auto far_end = MeanColour(f, 0.45, 0.45, 0.55, 0.55);
  EXPECT_LT(far_end[1], 12.0);       // the far end lies in black fog

  const std::string reference_path = Path("TEST_SOURCE_DIR", "/tests/saver/world/reference/coded-5s.png");
  // In update mode, the frame becomes the new reference and the comparison is skipped.
  if (std::getenv("WORLD_UPDATE_REFERENCES")) {
    EXPECT_TRUE(SavePng(f, reference_path));
    return;
  }
  const Frame reference = LoadPng(reference_path);
  ASSERT_FALSE(reference.rgba.empty()) << reference_path;
  ASSERT_EQ(reference.width, f.width);
  ASSERT_EQ(reference.height, f.height);
  const saver_test::FrameDifference diff = saver_test::CompareFrames(f, reference);
  // A mean difference under 4 and under 4% of pixels differing absorbs small driver differences
  // while catching a changed scene.
  EXPECT_LT(diff.mean, 4.0);
  EXPECT_LT(diff.differing_share, 0.04);
}

TEST_F(CodedFrames, RainBoxBeamsAndSparksTogether) {
  gfx::Device* device = Start(400, 300);
  ASSERT_NE(device, nullptr);
  CorridorScene& scene = Scene();
  scene.position = {0, 6, 0};
  scene.yaw = 20;
  scene.pitch = 10;
  // No scene update runs in this test, so the view matrix is set directly from the pose.
  device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, ViewMatrix(scene));

  SceneRandom random(9);
  SceneEffects effects;
  InitCodeRain(effects.rain, random);
  StartBeams(effects.beams, random);
  for (LightBeam& b : effects.beams.beams) b.life = b.full_life * 0.5f;  // at their brightest
  effects.sparks.emitter = {6, 7, 2};
  // The sparks are burst and then stepped by 0.3, so they have spread from the emitter before
  // drawing.
  BurstSparks(effects.sparks, random);
  StepSparks(effects.sparks, 0.3f);
  for (int i = 0; i < 10; ++i) StepCodeRain(effects.rain, 0.05f, random);

  saver::engine::TextureTable& textures = saver::engine::Textures();
  // The box gets six face textures, with two of the resources used twice.
  const std::array<gfx::Surface*, 6> faces = {
      textures.ByResource(394)->get(), textures.ByResource(396)->get(), textures.ByResource(395)->get(),
      textures.ByResource(397)->get(), textures.ByResource(394)->get(), textures.ByResource(397)->get()};
  ASSERT_EQ(saver::engine::BeginFrame(), 0);
  // With fog and depth testing off, every effect is drawn in call order on top of the previous
  // ones, whatever its distance.
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE);
  const FrameView view = MakeFrameView(scene);
  DrawCodeBox(effects.box, device, faces, view.view, 110);
  DrawCodeRain(effects.rain, device, textures.font, view, 255);
  DrawBeams(effects.beams, device, scene.position, scene.textures.lamp.get());
  DrawSparks(effects.sparks, device, scene.textures.spark.get(), view.view);
  ASSERT_EQ(saver::engine::EndFrame(), 0);
  const Frame f = Grab("coded-effects.png");

  int visible = 0;
  // The visible stream count must fall between 20 and 400, showing the rain is set up around the
  // camera.
  for (const RainStream& s : effects.rain.streams) visible += StreamInView(s, view);
  EXPECT_GT(visible, 20);
  EXPECT_LT(visible, 400);
  const auto all = MeanColour(f, 0, 0, 1, 1);
  EXPECT_GT(all[1], 15.0);
  // Green must exceed red, so the frame keeps the coded look's green tint.
  EXPECT_GT(all[1], all[0]);
}

}  // namespace
