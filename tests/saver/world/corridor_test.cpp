// Corridor dimensions, the walk's turn-backs, the visible range, the door
// swing and the glints.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/matrix.h"
#include "saver/world/corridor.h"
#include "saver/world/corridor_render.h"
#include "saver/world/glints.h"
#include "world_fixtures.h"

namespace {

using namespace saver::world;

TEST(CorridorDimensions, FollowTheWallPanel) {
  CorridorScene scene;
  SetCorridorDimensions(scene, 4.3f, 20, -8.661f, 8.661f);
  EXPECT_NEAR(scene.segment_half_length, 8.661f, 1e-5);
  EXPECT_NEAR(scene.first_segment_x, -19 * 8.661f, 1e-3);
  EXPECT_NEAR(SegmentCentre(scene, 19), 19 * 8.661f, 1e-3);
  EXPECT_NEAR(StartWallX(scene), -20 * 8.661f, 1e-3);
  EXPECT_NEAR(EndWallX(scene), 20 * 8.661f, 1e-3);
  // A missing panel model keeps the corridor walkable.
  SetCorridorDimensions(scene, 4.3f, 20, 0.0f, 0.0f);
  EXPECT_NEAR(scene.segment_half_length, kDefaultSegmentHalfLength, 1e-5);
  EXPECT_NEAR(scene.first_segment_x, -19 * kDefaultSegmentHalfLength, 1e-3);
}

TEST(Walk, TurnsBackPastTheLastCentreAndBelowTheSecond) {
  auto scene = world_test::MakeScene();
  const float last_centre = SegmentCentre(*scene, 19);
  const float second_centre = SegmentCentre(*scene, 1);

  scene->position.x = last_centre - 0.5f;
  StepWalk(*scene, 0.5f);  // 0.475 on: not yet past
  EXPECT_EQ(scene->walk_direction, 0.0f);
  StepWalk(*scene, 0.1f);
  EXPECT_EQ(scene->walk_direction, 180.0f);
  EXPECT_NEAR(scene->look_target.x, scene->position.x - 30.0f, 1e-4);
  EXPECT_EQ(scene->look_target.y, scene->eye_height);
  EXPECT_EQ(scene->look_target.z, 0.0f);

  scene->position.x = second_centre + 0.4f;
  StepWalk(*scene, 0.4f);  // 0.38 back: still above
  EXPECT_EQ(scene->walk_direction, 180.0f);
  StepWalk(*scene, 0.1f);
  EXPECT_EQ(scene->walk_direction, 0.0f);
  EXPECT_NEAR(scene->look_target.x, scene->position.x + 30.0f, 1e-4);
  EXPECT_NEAR(scene->position.z, 0.0f, 1e-4);
}

TEST(Walk, ALongFrameTurnsBackInsideTheCorridor) {
  // A frame of minutes (a stalled machine, a wake from sleep) walks far
  // past either end; the camera must still turn back between the walls.
  auto scene = world_test::MakeScene();
  for (float direction : {0.0f, 180.0f}) {
    SCOPED_TRACE(direction);
    scene->position.x = SegmentCentre(*scene, direction == 0.0f ? 18 : 1);
    scene->walk_direction = direction;
    StepWalk(*scene, 6000.0f);
    EXPECT_GT(scene->position.x, StartWallX(*scene));
    EXPECT_LT(scene->position.x, EndWallX(*scene));
    EXPECT_EQ(scene->walk_direction, 180.0f - direction);
    const SegmentRange visible = VisibleSegments(*scene, scene->yaw);
    EXPECT_LT(visible.first, visible.last);
  }
}

TEST(VisibleRange, ClipsAtTheEndsAndCountsYaw90And270AsLookingBack) {
  auto scene = world_test::MakeScene();
  struct Case {
    int segment;
    float yaw;
    int first, last;
  };
  const Case cases[] = {
      {0, 0.0f, 0, 11},     {5, 10.0f, 4, 16},    {5, 300.0f, 4, 16},  {15, 0.0f, 14, 20},
      {19, 0.0f, 18, 20},   {5, 90.0f, 0, 7},     {5, 270.0f, 0, 7},   {5, 180.0f, 0, 7},
      {15, 89.9f, 14, 20},  {15, 270.1f, 14, 20}, {15, 90.0f, 5, 17},  {19, 180.0f, 9, 20},
      {0, 180.0f, 0, 2},    {5, -10.0f, 4, 16},
      // A camera placed outside the corridor sees from the end segment.
      {-3, 0.0f, 0, 11},    {24, 0.0f, 18, 20},   {24, 180.0f, 9, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << c.segment << " yaw " << c.yaw);
    scene->position.x = SegmentCentre(*scene, c.segment) + 1.0f;
    const SegmentRange visible = VisibleSegments(*scene, c.yaw);
    EXPECT_EQ(visible.first, c.first);
    EXPECT_EQ(visible.last, c.last);
  }
}

TEST(DoorSwing, TurnsAboutTheHingeAtThePlusXEdgeAwayFromTheCorridor) {
  auto scene = world_test::MakeScene();
  const int segment = 6;
  const float hinge_x = SegmentCentre(*scene, segment) + 4.2f;
  for (int side : {1, -1}) {
    for (float angle : {0.0f, 30.0f, 60.0f, 90.0f}) {
      SCOPED_TRACE(testing::Message() << "side " << side << " angle " << angle);
      const DoorPlacement door = SideDoorPlacement(*scene, segment, side, angle);
      // The leaf's two vertical edges (local x = +-4.2) in the corridor.
      const platform::gfx::Matrix m =
          platform::gfx::Multiply(platform::gfx::RotationY(door.yaw * platform::gfx::kDegreesToRadians),
                                  platform::gfx::TranslationMatrix(door.centre.x, door.centre.y, door.centre.z));
      const Vector3 a = platform::gfx::TransformCoord({4.2f, 0, 0}, m);
      const Vector3 b = platform::gfx::TransformCoord({-4.2f, 0, 0}, m);
      // The hinge is the leaf's +x edge on both walls (its handle is at -x).
      const Vector3& hinge = a;
      const Vector3& free_edge = b;
      EXPECT_NEAR(hinge.x, hinge_x, 1e-3);
      EXPECT_NEAR(hinge.z, side * scene->half_width, 1e-3);
      // The free edge swings outwards, never into the corridor.
      EXPECT_GE(side * free_edge.z, scene->half_width - 1e-3);
      const float a_rad = angle * platform::gfx::kDegreesToRadians;
      EXPECT_NEAR(side * free_edge.z, scene->half_width + 8.4f * std::sin(a_rad), 1e-3);
    }
  }
}

TEST(Glints, SpawnOneInThreeTicksUpToFifteen) {
  auto scene = world_test::MakeScene();
  for (int i = 0; i < 3000; ++i) {
    SpawnGlints(*scene);
    EXPECT_LE(scene->glint_count, kMaxGlints);
  }
  EXPECT_EQ(scene->glint_count, kMaxGlints);
  int active = 0;
  for (const Glint& g : scene->glints) active += g.active;
  EXPECT_EQ(active, kMaxGlints);

  // With all 15 alive nothing is spawned and nothing is overwritten.
  const auto before = scene->glints;
  for (int i = 0; i < 30; ++i) SpawnGlints(*scene);
  for (int i = 0; i < kMaxGlints; ++i) EXPECT_EQ(scene->glints[i].life, before[i].life);
}

TEST(Glints, RateOfSpawningIsAboutOneInThree) {
  auto scene = world_test::MakeScene();
  int spawned = 0;
  for (int i = 0; i < 3000; ++i) {
    scene->glints = {};
    scene->glint_count = 0;
    SpawnGlints(*scene);
    spawned += scene->glint_count;
  }
  EXPECT_NEAR(spawned / 3000.0, 1.0 / 3.0, 0.04);
}

TEST(Glints, LifeBrightnessAndEnding) {
  auto scene = world_test::MakeScene();
  scene->position.x = 0.0f;
  Glint& g = scene->glints[0];
  StartGlint(*scene, g);
  ASSERT_EQ(scene->glint_count, 1);
  EXPECT_GE(g.life, 10.0f);
  EXPECT_LE(g.life, 17.0f);
  EXPECT_EQ(g.full_life, g.life);
  EXPECT_LE(std::fabs(g.position.x), 30.0f);
  // Moves along exactly one axis at 0.4..1.1 units per unit.
  const float speed = std::fabs(g.velocity.x) + std::fabs(g.velocity.y) + std::fabs(g.velocity.z);
  EXPECT_GE(speed, 0.4f);
  EXPECT_LE(speed, 1.1f);

  // Park it where nothing else ends it and follow the brightness curve.
  g.velocity = {};
  g.position = {0.0f, 6.0f, 0.0f};
  g.life = g.full_life = 10.0f;
  struct Step {
    float dt, brightness;
  };
  const Step steps[] = {{1.0f, 1.0f / 4.5f}, {3.5f, 1.0f}, {2.5f, 1.0f}, {1.5f, 0.6f}, {1.0f, 0.2f}};
  for (const Step& s : steps) {
    StepGlints(*scene, s.dt);
    EXPECT_NEAR(g.brightness, s.brightness, 1e-4) << "life " << g.life;
  }
  StepGlints(*scene, 1.0f);  // life runs out: at most one more frame
  if (g.active) {
    EXPECT_EQ(g.life, 0.0f);
    StepGlints(*scene, 0.01f);
  }
  EXPECT_FALSE(g.active);
  EXPECT_EQ(scene->glint_count, 0);

  // Leaving the room or coming near an end wall ends it at once.
  const float end_wall = EndWallX(*scene);
  const Vector3 places[] = {{0, 0.1f, 0}, {0, 12.5f, 0}, {end_wall - 2.0f, 6, 0},
                            {StartWallX(*scene) + 2.5f, 6, 0}};
  for (const Vector3& p : places) {
    StartGlint(*scene, g);
    g.position = p;
    g.velocity = {};
    StepGlints(*scene, 0.01f);
    EXPECT_FALSE(g.active) << p.x << " " << p.y;
    EXPECT_EQ(scene->glint_count, 0);
  }
}

}  // namespace
