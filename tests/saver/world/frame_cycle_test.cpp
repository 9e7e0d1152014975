// Time base, slow tick, look changes and the state dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "saver/world/console_overlay.h"
#include "saver/world/corridor.h"
#include "saver/world/scene_random.h"
#include "saver/world/scene.h"
#include "world_fixtures.h"

namespace {

using saver::world::CorridorScene;
using saver::world::UpdateScene;

TEST(TimeBase, ElapsedSurvivesTheClockWrap) {
  std::uint32_t last = 0xFFFFFFF0u;
  EXPECT_EQ(saver::world::ElapsedMilliseconds(&last, 0x10u), 0x20u);
  EXPECT_EQ(last, 0x10u);
}

TEST(TimeBase, LongFrameStepsEverythingOnceAndKeepsOnlyTheRemainder) {
  auto scene = world_test::MakeScene();
  const float x0 = scene->position.x;
  const float timer0 = scene->walk_timer;
  // 730 ms in one frame.
  UpdateScene(*scene, nullptr, 7.3f);
  EXPECT_NEAR(scene->position.x - x0, 7.3f * 0.95f, 1e-4);
  EXPECT_NEAR(scene->walk_timer, timer0 - 7.3f, 1e-4);
  EXPECT_TRUE(scene->slow_tick.flag);
  EXPECT_GT(scene->slow_tick.accumulator, 0.0f);
  EXPECT_LE(scene->slow_tick.accumulator, 0.3f);
  // One tick spawns at most one glint, however long the frame.
  EXPECT_LE(scene->glint_count, 1);

  // Short frames gather until they pass 0.3.
  scene->slow_tick = {};
  UpdateScene(*scene, nullptr, 0.2f);
  EXPECT_FALSE(scene->slow_tick.flag);
  UpdateScene(*scene, nullptr, 0.2f);
  EXPECT_TRUE(scene->slow_tick.flag);
  EXPECT_NEAR(scene->slow_tick.accumulator, 0.1f, 1e-5);

  // A pause of hours does not hang the frame and still ends within 0.3.
  UpdateScene(*scene, nullptr, 1.0e6f);
  EXPECT_LE(scene->slow_tick.accumulator, 0.3f);
  EXPECT_GE(scene->slow_tick.accumulator, 0.0f);
}

// Runs the scene in 0.5-unit frames and records when the look changes.
std::vector<std::pair<float, bool>> LookChanges(CorridorScene& scene, float duration) {
  std::vector<std::pair<float, bool>> changes;
  bool look = scene.coded_look;
  for (float t = 0.5f; t <= duration; t += 0.5f) {
    UpdateScene(scene, nullptr, 0.5f);
    scene.walk_timer = 100.0f;  // no world visits in the way
    if (scene.coded_look != look) {
      look = scene.coded_look;
      changes.push_back({t, look});
    }
  }
  return changes;
}

TEST(LookChange, AlternatesOnlyWithRType1) {
  struct Case {
    int rtype;
    bool starts_coded;
    std::vector<std::pair<float, bool>> changes;
  };
  const Case cases[] = {
      // Coded on the first frame, plain 8 s later, coded again 7 s after that.
      {1, false, {{0.5f, true}, {81.0f, false}, {151.5f, true}}},
      {2, false, {}},
      {3, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtype);
    auto scene = world_test::MakeScene(c.rtype);
    EXPECT_EQ(scene->coded_look, c.starts_coded);
    EXPECT_EQ(scene->coded_world, c.starts_coded);
    const auto changes = LookChanges(*scene, 160.0f);
    ASSERT_EQ(changes.size(), c.changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
      EXPECT_NEAR(changes[i].first, c.changes[i].first, 0.51f) << i;
      EXPECT_EQ(changes[i].second, c.changes[i].second) << i;
    }
  }
}

TEST(LookChange, ToggleSwitchesModelTexturesAndFollowsWithTheCodedWorld) {
  auto scene = world_test::MakeScene(1);
  ASSERT_TRUE(scene->meshes.wall->textured);
  UpdateScene(*scene, nullptr, 0.5f);
  ASSERT_TRUE(scene->coded_look);
  EXPECT_TRUE(scene->coded_world);
  for (auto* m : {scene->meshes.wall, scene->meshes.door_plain, scene->meshes.white_plane,
                  scene->meshes.door_coded_back})
    EXPECT_FALSE(m->textured);
  EXPECT_TRUE(scene->meshes.agent->textured);  // not a corridor model
}

TEST(StateDispatch, OutOfRangeStateNeitherUpdatesNorRendersAWorld) {
  auto scene = world_test::MakeScene(1);
  UpdateScene(*scene, nullptr, 0.5f);  // the first flash, now coded
  for (int state : {-1, 12, 40}) {
    scene->state = state;
    scene->phase = 3;
    const float x = scene->position.x;
    const float look_timer = scene->look_change_timer;
    UpdateScene(*scene, nullptr, 5.0f);
    EXPECT_EQ(scene->position.x, x);  // no walk
    EXPECT_EQ(scene->look_change_timer, look_timer);  // look time counts in state 0 only
    EXPECT_EQ(scene->state, state);
    EXPECT_EQ(scene->phase, 3);
  }
}

}  // namespace

namespace {

TEST(ConsoleTyping, OneCharacterPerIntervalThenScrollsUp) {
  saver::world::SceneRandom random(2);
  saver::world::ConsoleOverlay console;
  saver::world::FillConsole(console, 90, random);
  for (int length : console.lengths) {
    EXPECT_GE(length, 12);
    EXPECT_LE(length, 25);
  }
  const auto second_line = console.lines[1];
  const int last_length = console.lengths[14];
  saver::world::StepConsole(console, 0.39f, 90, random);
  EXPECT_EQ(console.cursor, -1);
  saver::world::StepConsole(console, 0.02f, 90, random);
  EXPECT_EQ(console.cursor, 0);
  // A long frame types several characters at once.
  saver::world::StepConsole(console, 0.4f * 3, 90, random);
  EXPECT_EQ(console.cursor, 3);
  for (int col = 0; col <= console.cursor; ++col) {
    const char c = console.lines[14][static_cast<std::size_t>(col)];
    EXPECT_GE(c, 32);
    EXPECT_LT(c, 32 + 90);
  }
  // Past the end of the last line every line moves up by one.
  saver::world::StepConsole(console, 0.4f * static_cast<float>(last_length - 3), 90, random);
  EXPECT_EQ(console.cursor, -1);
  EXPECT_EQ(console.lines[0], second_line);
  EXPECT_EQ(console.lengths[13], last_length);
}

}  // namespace
