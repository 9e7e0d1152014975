// World visits run headless: each world's phases in order, its sounds, its
// end in the corridor walk, and the same through frames seconds long.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "saver/world/corridor.h"
#include "saver/world/scene.h"
#include "saver/world/visit_state.h"
#include "saver/world/world_kinds.h"
#include "world_fixtures.h"

namespace {

using saver::world::CorridorScene;
using saver::world::UpdateScene;

constexpr platform::sound::IMXHANDLE kShot = 1, kReturn = 2, kDoor = 3;

// What a visit did, seen from outside: its phases in order, its sounds,
// and the walk timer it left when back in state 0.
struct VisitRecord {
  std::vector<int> phases;
  std::string sounds;  // d door, r return, s shot
  bool returned = false;
  float walk_timer_at_return = 0;
  float time_of_return = 0;
};

struct VisitRun {
  std::unique_ptr<CorridorScene> scene;
  VisitRecord record;
  float elapsed = 0;

  explicit VisitRun(int state, unsigned seed = 7) : scene(world_test::MakeScene(2, seed)) {
    scene->sounds = {0, kShot, kReturn, kDoor};
    scene->play_effect = [this](platform::sound::IMXHANDLE h) {
      record.sounds += h == kDoor ? 'd' : h == kReturn ? 'r' : 's';
    };
    scene->forced_visit_state = state;
    scene->on_phase_change = [this, state](int now, int phase, double) {
      if (now == state) record.phases.push_back(phase);
      if (now == 0 && !record.returned) {
        record.returned = true;
        record.walk_timer_at_return = scene->walk_timer;
        record.time_of_return = elapsed;
      }
    };
  }

  // Steps in frames of dt until the visit is back in state 0 (or limit).
  void RunVisit(float dt, float limit = 6000.0f) {
    while (!record.returned && elapsed < limit) {
      UpdateScene(*scene, nullptr, dt);
      elapsed += dt;
    }
  }
};

struct Expected {
  int state;
  std::vector<int> phases;  // after phase 0, in order
  std::string sounds;
};

// The shared door frame: 1 door opens, 2 through it, 3 show, 4 its end,
// 5 leaving under the fade, 6 walking out. The coded world flies (3),
// looks up (4), rises (5), falls back (6) and walks out (7); the corridor
// hop opens the start door (1) and walks in (2); the agent's phases end in
// the restart (6) without the return sound.
const std::vector<Expected>& Visits() {
  static const std::vector<Expected> visits = {
      {1, {1, 2, 3, 4, 5, 6}, "ddr"},     {2, {1, 2, 3, 4, 5, 6}, "ddr"},
      {3, {1, 2}, "dr"},                  {4, {1, 2, 3, 4, 5, 6}, "ddr"},
      {5, {1, 2, 3, 4, 5, 6, 7}, "ddr"},  {6, {1, 2, 3, 4, 5, 6}, "ds"},
      {7, {1, 2, 3, 4, 5, 6}, "ddr"},     {8, {1, 2, 3, 4, 5, 6}, "ddr"},
      {9, {1, 2}, "dr"},                  {10, {1, 2, 3, 4, 5, 6}, "ddr"},
      {11, {1, 2, 3, 4, 5, 6, 7}, "ddr"},
  };
  return visits;
}

// The agent's sounds: the door, then one shot per 10.5 units while the door
// stands open. Compared without the shots' count.
std::string WithoutRepeatedShots(std::string sounds) {
  std::string out;
  for (char c : sounds)
    if (c != 's' || out.empty() || out.back() != 's') out += c;
  return out;
}

void ExpectVisit(const Expected& expected, float dt, bool shots_needed) {
  SCOPED_TRACE("state " + std::to_string(expected.state) + " dt " + std::to_string(dt));
  VisitRun run(expected.state);
  run.RunVisit(dt);
  ASSERT_TRUE(run.record.returned);
  EXPECT_EQ(run.scene->state, 0);
  EXPECT_EQ(run.scene->phase, 0);
  EXPECT_EQ(run.scene->walk_direction, 0.0f);
  EXPECT_FLOAT_EQ(run.record.walk_timer_at_return, 20.0f);
  // Phase 0 first (the decision), then every phase in order, none skipped.
  ASSERT_FALSE(run.record.phases.empty());
  EXPECT_EQ(run.record.phases.front(), 0);
  const std::vector<int> after(run.record.phases.begin() + 1, run.record.phases.end());
  EXPECT_EQ(after, expected.phases);
  std::string sounds = run.record.sounds;
  if (expected.state == 6) {
    sounds = WithoutRepeatedShots(sounds);
    if (!shots_needed) std::erase(sounds, 's');
    EXPECT_EQ(sounds, shots_needed ? "ds" : "d");
  } else {
    EXPECT_EQ(sounds, expected.sounds);
  }
  // Back on the corridor's axis, inside it, at eye height.
  const CorridorScene& s = *run.scene;
  EXPECT_EQ(s.position.z, 0.0f);
  EXPECT_EQ(s.position.y, s.eye_height);
  EXPECT_GT(s.position.x, saver::world::StartWallX(s));
  EXPECT_LT(s.position.x, saver::world::EndWallX(s));
  // And the walk goes on.
  const float x = s.position.x;
  UpdateScene(*run.scene, nullptr, 1.0f);
  EXPECT_GT(run.scene->position.x, x);
}

TEST(WorldVisit, EveryWorldRunsItsPhasesInOrderAndReturnsToTheWalk) {
  for (const Expected& e : Visits()) ExpectVisit(e, 0.4f, true);
}

TEST(WorldVisit, FramesSecondsLongSkipNoPhaseAndStillReturn) {
  for (const Expected& e : Visits()) {
    ExpectVisit(e, 30.0f, false);
    ExpectVisit(e, 7.3f, false);
  }
}

TEST(WorldVisit, ALongFrameAtTheDoorPutsTheCameraBackAtTheDoor) {
  VisitRun run(1);
  // Walk until the visit has chosen its door.
  while (run.scene->state != 1) UpdateScene(*run.scene, nullptr, 0.4f);
  CorridorScene& s = *run.scene;
  ASSERT_EQ(s.phase, 0);
  const float door_x = s.look_target.x;
  UpdateScene(s, nullptr, 200.0f);  // far beyond the door in one step
  EXPECT_EQ(s.phase, 1);
  EXPECT_EQ(s.position.x, door_x);
  EXPECT_EQ(s.look_target.y, s.eye_height);
  EXPECT_EQ(run.record.sounds, "d");
}

TEST(WorldVisit, TheAgentFiresFirstEightUnitsAfterTheDoorStandsOpen) {
  VisitRun run(6);
  CorridorScene& s = *run.scene;
  float open_at = -1, first_shot = -1, t = 0;
  s.play_effect = [&](platform::sound::IMXHANDLE h) {
    if (h == kShot && first_shot < 0) first_shot = t;
  };
  while (t < 3000.0f && first_shot < 0) {
    UpdateScene(s, nullptr, 0.05f);
    t += 0.05f;
    if (open_at < 0 && s.state == 6 && s.door_angle >= 90.0f) open_at = t;
  }
  ASSERT_GE(open_at, 0.0f);
  ASSERT_GE(first_shot, 0.0f);
  EXPECT_NEAR(first_shot - open_at, 8.0f, 0.1f);
  // The agent's door opens about its hinge out of the corridor.
  const auto door = saver::world::EndDoorPlacement(saver::world::EndEnd(s), 90.0f);
  EXPECT_GT(door.centre.x, saver::world::EndWallX(s) + 1.0f);
}

TEST(WorldVisit, TheLightBeamsStartOnceWhenTheRiseFirstPassesEight) {
  using saver::world::CodedPhase;
  VisitRun run(5);
  CorridorScene& s = *run.scene;
  float rise_at_start = -1;
  int starts = 0;
  bool killed = false;
  while (!run.record.returned && run.elapsed < 6000.0f) {
    const int live_before = s.effects.beams.live;
    UpdateScene(s, nullptr, 0.2f);
    run.elapsed += 0.2f;
    if (live_before == 0 && s.effects.beams.live > 0) {
      ++starts;
      if (rise_at_start < 0) rise_at_start = s.visit.coded.rise_speed;
    }
    // Once they run, all dying at once must not start them again.
    if (starts == 1 && !killed && s.phase == static_cast<int>(CodedPhase::Rise)) {
      for (auto& beam : s.effects.beams.beams) beam.alive = false;
      s.effects.beams.live = 0;
      s.effects.beams.respawn = false;
      killed = true;
    }
  }
  ASSERT_TRUE(run.record.returned);
  EXPECT_EQ(starts, 1);
  EXPECT_GT(rise_at_start, 8.0f);
  EXPECT_LT(rise_at_start, 9.0f);
}

TEST(WorldVisit, TwoScenesKeepTheirEffectsApart) {
  VisitRun errors(1);
  auto quiet = world_test::MakeScene();
  quiet->walk_timer = 1e9f;  // walks on without a decision
  // Into the errors world until its sparks fly.
  while (errors.scene->effects.sparks.live == 0 && errors.elapsed < 3000.0f) {
    UpdateScene(*errors.scene, nullptr, 0.4f);
    UpdateScene(*quiet, nullptr, 0.4f);
    errors.elapsed += 0.4f;
  }
  EXPECT_GT(errors.scene->effects.sparks.live, 0);
  EXPECT_EQ(quiet->effects.sparks.live, 0);
  EXPECT_EQ(quiet->state, 0);
}

// A scene walks, visits and animates the same whether or not another scene
// draws random numbers in between: each has its own sequence.
TEST(WorldVisit, AnotherSceneDoesNotChangeAScenesWalk) {
  struct Trail {
    std::vector<float> values;
    void Add(const CorridorScene& s) {
      values.insert(values.end(), {s.position.x, s.position.z, s.yaw, s.walk_timer,
                                   static_cast<float>(s.state), static_cast<float>(s.world_segment),
                                   static_cast<float>(s.effects.sparks.live)});
    }
  };
  auto alone = world_test::MakeScene(1, 7);
  Trail trail_alone;
  for (int i = 0; i < 4000; ++i) {
    UpdateScene(*alone, nullptr, 0.4f);
    trail_alone.Add(*alone);
  }
  auto watched = world_test::MakeScene(1, 7);
  auto other = world_test::MakeScene(1, 3);
  Trail trail_watched;
  for (int i = 0; i < 4000; ++i) {
    UpdateScene(*other, nullptr, 0.4f);
    UpdateScene(*watched, nullptr, 0.4f);
    trail_watched.Add(*watched);
  }
  EXPECT_EQ(trail_watched.values, trail_alone.values);
}

TEST(WorldKinds, StatesMapToKindsAndDoorsBothWays) {
  using saver::world::DoorKind;
  using saver::world::VisitOfState;
  using saver::world::VisitStateOf;
  using saver::world::WorldKind;
  for (int state = 1; state <= 11; ++state) {
    const auto visit = VisitOfState(state);
    ASSERT_TRUE(visit);
    EXPECT_EQ(VisitStateOf(visit->kind, visit->door), state);
    EXPECT_EQ(visit->door == DoorKind::End, state >= 6);
  }
  EXPECT_FALSE(VisitOfState(0));
  EXPECT_FALSE(VisitOfState(12));
  // The agent has no side door.
  EXPECT_EQ(VisitStateOf(WorldKind::Agent, DoorKind::Side), 6);
  for (int state : {2, 4, 8, 10}) EXPECT_TRUE(saver::world::IsPictureWorld(state));
  for (int state : {0, 1, 3, 5, 6, 7, 9, 11}) EXPECT_FALSE(saver::world::IsPictureWorld(state));
}

}  // namespace

namespace {

// One hour of scene time in 40 ms steps, every visit in turn, as long as
// the saver may run unattended. On demand (WORLD_LONG_RUN=1), for the
// sanitizer build: every visit ends back in the walk, and nothing leaves
// the corridor.
TEST(WorldVisitLongRun, AnHourThroughEveryVisit) {
  if (!std::getenv("WORLD_LONG_RUN")) GTEST_SKIP() << "set WORLD_LONG_RUN=1 to run";
  auto scene = world_test::MakeScene(1, 11);
  CorridorScene& s = *scene;
  int next = 1, visits = 0;
  bool in_visit = false;
  for (int step = 0; step < 3600 * 25; ++step) {
    if (s.state == 0 && s.forced_visit_state == 0 && !in_visit) {
      s.forced_visit_state = next;
      next = next % 11 + 1;
    }
    UpdateScene(s, nullptr, 0.4f);
    if (s.state != 0) in_visit = true;
    if (in_visit && s.state == 0) {
      in_visit = false;
      ++visits;
      ASSERT_EQ(s.phase, 0);
      ASSERT_GT(s.position.x, saver::world::StartWallX(s));
      ASSERT_LT(s.position.x, saver::world::EndWallX(s));
    }
    ASSERT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
                std::isfinite(s.position.z));
  }
  EXPECT_GT(visits, 40);
}

}  // namespace
