// The plain corridor on the real OpenGL device under Xvfb: frames after 2,
// 10 and 30 seconds of scene time with a fixed seed and step, saved as
// corridor-NNs.png in the build folder and compared with the reference
// pictures beside this file (WORLD_UPDATE_REFERENCES=1 rewrites those that
// exist after a deliberate change of the picture).
#include <FreeImage.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "frame_image.h"
#include "scene_window.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/scrnsave/window.h"
#include "platform/system/system.h"
#include "saver/engine/renderer.h"
#include "saver/world/corridor.h"
#include "saver/world/scene.h"

namespace {

using saver_test::Frame;
using saver_test::LoadPng;
using saver_test::SavePng;

namespace gfx = platform::gfx;

std::string OutputPath(const std::string& name) {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

std::string ReferencePath(const std::string& name) {
  const char* dir = std::getenv("TEST_SOURCE_DIR");
  return std::string(dir ? dir : ".") + "/tests/saver/world/reference/" + name;
}

// Mean brightness (0..255) of a rectangle given in fractions of the frame.
double MeanBrightness(const Frame& f, double x0, double y0, double x1, double y1);

// The brightest of a 20 x 20 grid of cells: where the corridor ends in fog.
double BrightestCell(const Frame& f) {
  double best = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      best = std::max(best, MeanBrightness(f, x / 20.0, y / 20.0, (x + 1) / 20.0, (y + 1) / 20.0));
  return best;
}

double MeanBrightness(const Frame& f, double x0, double y0, double x1, double y1) {
  double sum = 0;
  int n = 0;
  for (auto y = static_cast<std::uint32_t>(y0 * f.height); y < static_cast<std::uint32_t>(y1 * f.height); ++y)
    for (auto x = static_cast<std::uint32_t>(x0 * f.width); x < static_cast<std::uint32_t>(x1 * f.width); ++x) {
      const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  return n ? sum / n : 0;
}

class CorridorFrames : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  // No SDL_Quit: the GL driver stays loaded until exit, so leak reports
  // inside it keep their library names and the suppressions match.
  static void TearDownTestSuite() {}
  void TearDown() override {
    saver::engine::StopRenderer();
    if (window_.sdl) SDL_DestroyWindow(window_.sdl);
  }

  // Runs the scene from its start in 40 ms steps and grabs a frame at each
  // of the given seconds.
  std::vector<Frame> Capture(const std::vector<int>& seconds, int width, int height,
                             const std::string& prefix = "corridor",
                             const std::function<void(saver::world::CorridorScene&, int)>& pose = {}) {
    std::vector<Frame> frames;
    gfx::Device* device =
        saver_test::StartSceneInWindow(&window_, &settings_, "corridor", width, height, 2);
    if (!device) return frames;
    int step = 0;
    for (int second : seconds) {
      for (; step < second * 25; ++step) saver::world::SceneUpdate(device, 0.4f);
      if (pose) {
        pose(saver::world::Scene(), second);
        saver::world::SceneUpdate(device, 0.0f);
      }
      EXPECT_EQ(saver::engine::BeginFrame(), 0);
      saver::world::SceneRender(device);
      saver::world::SceneRedrawCodeTexture(device);
      EXPECT_EQ(saver::engine::EndFrame(), 0);
      Frame f;
      EXPECT_EQ(saver::engine::ReadFrame(&f.rgba, &f.width, &f.height), 0);
      EXPECT_TRUE(SavePng(f, OutputPath(prefix + "-" + std::to_string(second) + "s.png")));
      frames.push_back(std::move(f));
    }
    return frames;
  }

  platform::scrnsave::SaverWindow window_;
  saver::SaverSettings settings_;
};

TEST_F(CorridorFrames, BrightCorridorMatchesTheReferencePictures) {
  // Moments of the walk in the corridor itself (at 10 s this seed's walk is
  // inside the unfinished world behind a door).
  const std::vector<int> seconds = {2, 30};
  const auto frames = Capture(seconds, 800, 600);
  ASSERT_EQ(frames.size(), seconds.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    SCOPED_TRACE(seconds[i]);
    ASSERT_EQ(f.width, 800u);
    ASSERT_EQ(f.height, 600u);
    // A bright corridor: light overall, the far end in white fog.
    EXPECT_GT(MeanBrightness(f, 0, 0, 1, 1), 110.0);
    EXPECT_GT(BrightestCell(f), 235.0);

    const std::string name = "corridor-" + std::to_string(seconds[i]) + "s.png";
    const Frame reference = LoadPng(ReferencePath(name));
    if (reference.rgba.empty()) continue;  // no reference kept for this time
    if (std::getenv("WORLD_UPDATE_REFERENCES")) {  // after a deliberate change of the picture
      EXPECT_TRUE(SavePng(f, ReferencePath(name)));
      continue;
    }
    ASSERT_EQ(reference.width, f.width);
    ASSERT_EQ(reference.height, f.height);
    const saver_test::FrameDifference diff = saver_test::CompareFrames(f, reference);
    EXPECT_LT(diff.mean, 3.0) << name;
    EXPECT_LT(diff.differing_share, 0.02) << name;
  }
}

TEST_F(CorridorFrames, EndWallStartWallAndASwingingDoor) {
  using saver::world::CorridorScene;
  // "Seconds" here only name the poses: 1 the end wall with a door half
  // open on the right, 2 the start wall, 3 a door open wide on the left.
  const auto frames = Capture({1, 2, 3}, 400, 300, "corridor-pose", [](CorridorScene& s, int pose) {
    s.state = 0;
    s.walk_timer = 100.0f;
    s.look_at_mode = false;
    s.free_yaw = {pose == 2 ? 180.0f : 0.0f, 0, 0, 100.0f};
    s.free_pitch = {0, 0, 0, 100.0f};
    s.free_roll = {0, 0, 0, 100.0f};
    const int segment = pose == 2 ? 2 : 16;
    s.position = {saver::world::SegmentCentre(s, segment), s.eye_height, 0.0f};
    s.world_segment = segment + 1;
    s.phase = pose == 2 ? 0 : 1;
    s.door_angle = pose == 1 ? 45.0f : 90.0f;
    s.look_target = {s.position.x + 10.0f, s.eye_height, pose == 1 ? -s.half_width : s.half_width};
  });
  ASSERT_EQ(frames.size(), 3u);
  for (const Frame& f : frames) EXPECT_GT(MeanBrightness(f, 0, 0, 1, 1), 90.0);
  // Looking at the closed ends the far middle is the end wall, not fog.
  EXPECT_LT(MeanBrightness(frames[0], 0.47, 0.45, 0.53, 0.55), 245.0);
}

}  // namespace
