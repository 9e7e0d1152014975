// The worlds behind the doors on the real OpenGL device under Xvfb, at
// 800x600: one scene runs the visits one after the other in 40 ms steps
// and a frame of each world is taken at a moment that shows it, saved as
// visit-NAME.png in the build folder and compared with the reference
// beside this file (WORLD_UPDATE_REFERENCES=1 rewrites the references).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame_image.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/renderer.h"
#include "saver/world/scene.h"
#include "saver/world/visit_state.h"
#include "scene_window.h"

namespace {

using saver::world::CorridorScene;
using saver_test::Frame;

std::string OutputPath(const std::string& name) {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

std::string ReferencePath(const std::string& name) {
  const char* dir = std::getenv("TEST_SOURCE_DIR");
  return std::string(dir ? dir : ".") + "/tests/saver/world/reference/" + name;
}

// Mean of the largest channel over a rectangle given in fractions.
double MeanLevel(const Frame& f, double x0, double y0, double x1, double y1) {
  double sum = 0;
  int n = 0;
  for (auto y = static_cast<std::uint32_t>(y0 * f.height); y < static_cast<std::uint32_t>(y1 * f.height); ++y)
    for (auto x = static_cast<std::uint32_t>(x0 * f.width); x < static_cast<std::uint32_t>(x1 * f.width); ++x) {
      const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
      sum += std::max({p[0], p[1], p[2]});
      ++n;
    }
  return n ? sum / n : 0;
}

struct Moment {
  const char* name;
  int state;
  // Taken at the first frame of the visit that satisfies this.
  std::function<bool(const CorridorScene&)> shows;
  // What must be seen in the frame.
  std::function<void(const Frame&)> check;
};

int Phase(const CorridorScene& s) { return s.phase; }

const std::vector<Moment>& Moments() {
  using saver::world::AgentPhase;
  using saver::world::CodedPhase;
  using saver::world::VisitPhase;
  static const std::vector<Moment> moments = {
      {"errors", 1,
       [](const CorridorScene& s) {
         // Half a burst's life after it: the sparks spread out.
         return Phase(s) == int(VisitPhase::Show) && s.visit.flash_on && s.overlay_alpha >= 255 &&
                s.effects.sparks.live > 0 && s.visit.errors.spark_timer < 4.0f;
       },
       [](const Frame& f) {
         EXPECT_GT(MeanLevel(f, 0.3, 0.46, 0.7, 0.54), 20.0);  // the banner
         EXPECT_LT(MeanLevel(f, 0.0, 0.0, 1.0, 0.3), 40.0);    // a dark world
       }},
      {"unfinished", 2,
       [](const CorridorScene& s) { return Phase(s) == int(VisitPhase::Show) && s.visit.flash_on; },
       [](const Frame& f) {
         // The picture reaches every edge of the screen.
         for (double x : {0.02, 0.95}) EXPECT_GT(MeanLevel(f, x, 0.0, x + 0.03, 0.02), 30.0);
       }},
      {"fake", 4,
       [](const CorridorScene& s) {
         return Phase(s) == int(VisitPhase::Show) && s.visit.flash_on && s.visit.picture.glitch_level > 60;
       },
       [](const Frame& f) {
         for (double y : {0.0, 0.97}) EXPECT_GT(MeanLevel(f, 0.0, y, 1.0, y + 0.03), 30.0);
       }},
      {"coded-rise", 5,
       [](const CorridorScene& s) {
         return Phase(s) == int(CodedPhase::Rise) && s.effects.beams.live > 0 && s.visit.coded.rise_speed > 12;
       },
       [](const Frame& f) { EXPECT_GT(MeanLevel(f, 0.0, 0.0, 1.0, 1.0), 15.0); }},
      {"agent", 6,
       [](const CorridorScene& s) { return Phase(s) == int(AgentPhase::Shooting) && s.visit.flash_on; },
       [](const Frame& f) {
         EXPECT_LT(MeanLevel(f, 0.45, 0.35, 0.55, 0.55), 150.0);  // the dark room behind the door
       }},
      {"agent-banner", 6,
       [](const CorridorScene& s) { return Phase(s) == int(AgentPhase::Banner); },
       [](const Frame& f) {
         EXPECT_GT(MeanLevel(f, 0.3, 0.46, 0.7, 0.54), 20.0);
         EXPECT_LT(MeanLevel(f, 0.0, 0.0, 1.0, 0.4), 5.0);
       }},
      {"corridor-hop", 9,
       [](const CorridorScene& s) { return Phase(s) == 1 && s.door_angle > 30; },
       [](const Frame& f) { EXPECT_GT(MeanLevel(f, 0.0, 0.0, 1.0, 1.0), 60.0); }},
      {"walk-out", 2,
       [](const CorridorScene& s) {
         // Leaving, the black fade nearly gone, the doorway still well ahead.
         return Phase(s) == int(VisitPhase::Leaving) && s.fade.alpha < 30.0f &&
                s.position.z < -s.half_width - 8.0f;
       },
       [](const Frame& f) {
         // The world's side of the wall is black beside the doorway (the
         // door leaf swings open on the right), which shows the lit corridor.
         EXPECT_LT(MeanLevel(f, 0.0, 0.3, 0.2, 0.7), 10.0);
         EXPECT_GT(MeanLevel(f, 0.45, 0.4, 0.55, 0.6), 60.0);
       }},
  };
  return moments;
}

TEST(VisitFrames, EveryWorldShowsAndMatchesItsReference) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  platform::scrnsave::SaverWindow window;
  saver::SaverSettings settings;
  platform::gfx::Device* device =
      saver_test::StartSceneInWindow(&window, &settings, "visits", 800, 600, 2);
  ASSERT_NE(device, nullptr);
  CorridorScene& scene = saver::world::Scene();
  const bool update = std::getenv("WORLD_UPDATE_REFERENCES") != nullptr;
  for (const Moment& m : Moments()) {
    SCOPED_TRACE(m.name);
    // Finish the visit before, then start this one.
    for (int i = 0; i < 15000 && scene.state != 0; ++i) saver::world::SceneUpdate(device, 0.4f);
    scene.forced_visit_state = m.state;
    bool found = false;
    for (int i = 0; i < 15000 && !found; ++i) {
      saver::world::SceneUpdate(device, 0.4f);
      found = scene.state == m.state && m.shows(scene);
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(saver::engine::BeginFrame(), 0);
    saver::world::SceneRender(device);
    saver::world::SceneRedrawCodeTexture(device);
    ASSERT_EQ(saver::engine::EndFrame(), 0);
    Frame f;
    ASSERT_EQ(saver::engine::ReadFrame(&f.rgba, &f.width, &f.height), 0);
    const std::string name = std::string("visit-") + m.name + ".png";
    EXPECT_TRUE(saver_test::SavePng(f, OutputPath(name)));
    m.check(f);
    if (update) {
      EXPECT_TRUE(saver_test::SavePng(f, ReferencePath(name)));
      continue;
    }
    const Frame reference = saver_test::LoadPng(ReferencePath(name));
    ASSERT_FALSE(reference.rgba.empty()) << "no reference " << name;
    ASSERT_EQ(reference.width, f.width);
    ASSERT_EQ(reference.height, f.height);
    const saver_test::FrameDifference diff = saver_test::CompareFrames(f, reference);
    EXPECT_LT(diff.mean, 3.0);
    EXPECT_LT(diff.differing_share, 0.03);
  }
  saver::engine::StopRenderer();
  SDL_DestroyWindow(window.sdl);
}

}  // namespace
