// Look-at turning, the free look's swings and the view transform.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/matrix.h"
#include "saver/world/camera.h"
#include "saver/world/scene_random.h"

namespace {

using namespace saver::world;

TEST(FreeLook, SwingsStayWithinTheirLimits) {
  // A fixed seed makes the sequence of swings the same on every run.
  SceneRandom random(3);
  struct Case {
    FreeLookAxis axis;
    float min_swing, max_swing, min_timer, max_timer;
  };
  const Case cases[] = {{FreeLookAxis::Yaw, 60, 120, 5, 45},
                        {FreeLookAxis::Pitch, 30, 90, 5, 15},
                        {FreeLookAxis::Roll, 30, 90, 5, 15}};
  for (const Case& c : cases) {
    FreeLookChannel channel;
    int swings = 0;
    // 40000 frames at 0.25 each, so new swings are picked many times over.
    for (int frame = 0; frame < 40000; ++frame) {
      const float before_target = channel.target;
      const float before_base = channel.base;
      StepFreeLookChannel(channel, c.axis, 0.25f, false, random);
      // Never further than the target.
      ASSERT_LE(std::fabs(channel.current), std::fabs(channel.target) + 1e-4f);
      // A change of target or base means a new swing has started. It must start from zero with a
      // timer inside the case's limits.
      if (channel.target != before_target || channel.base != before_base) {
        ++swings;
        EXPECT_EQ(channel.current, 0.0f);
        EXPECT_GE(channel.timer, c.min_timer);
        EXPECT_LE(channel.timer, c.max_timer);
        if (c.axis == FreeLookAxis::Pitch) {
          // For pitch, base plus swing must stay within ±89 degrees. Only an upper limit on the
          // swing is checked there.
          EXPECT_LE(std::fabs(channel.base + channel.target), 89.0f + 1e-3f);
          EXPECT_LE(std::fabs(channel.target), c.max_swing + 1e-3f);
        } else {
          EXPECT_GE(std::fabs(channel.target), c.min_swing - 1e-3f);
          EXPECT_LE(std::fabs(channel.target), c.max_swing + 1e-3f);
        }
      }
    }
    // More than 50 swings shows that new swings keep being picked over the whole run.
    EXPECT_GT(swings, 50);
  }
}

TEST(FreeLook, HoldKeepsTheCurrentSwingAndAnglesWrap) {
  CorridorScene scene;
  scene.random.Seed(9);
  scene.look_at_mode = false;
  scene.free_yaw = {350.0f, 60.0f, 0.0f, 0.0f};
  for (int i = 0; i < 400; ++i) OrientCamera(scene, 0.25f);
  // The yaw swing went past 360 and was wrapped back into range.
  EXPECT_GE(scene.yaw, 0.0f);
  EXPECT_LE(scene.yaw, 360.0f);
  // Holding must freeze the pitch swing: its target and base stay put, and the pitch is their sum.
  scene.hold_free_look = true;
  const FreeLookChannel pitch = scene.free_pitch;
  for (int i = 0; i < 2000; ++i) OrientCamera(scene, 0.25f);
  EXPECT_EQ(scene.free_pitch.target, pitch.target);
  EXPECT_EQ(scene.free_pitch.base, pitch.base);
  EXPECT_EQ(scene.pitch, pitch.base + pitch.target);
}

TEST(LookAt, TurnsTheShorterWayAndSettlesOnTheTarget) {
  CorridorScene scene;
  scene.position = {0, 6.5f, 0};
  scene.yaw = 350.0f;
  scene.look_target = {10.0f, 6.5f, 10.0f};  // yaw 45: 55 degrees on through 0
  StepLookAt(scene, 1.0f);
  // The first step closes 22% of the 55-degree gap: 350 + 12.1 = 362.1, wrapped to 2.1.
  EXPECT_NEAR(scene.yaw, 350.0f + 55.0f * 0.22f - 360.0f, 1e-3);
  // Each step keeps closing 22% of the remaining gap, so 200 more steps land within 1e-3 of 45.
  for (int i = 0; i < 200; ++i) StepLookAt(scene, 1.0f);
  EXPECT_NEAR(scene.yaw, 45.0f, 1e-3);
  EXPECT_EQ(scene.roll, 0.0f);

  // Straight along -z and up: no division by zero, pitch settles.
  scene.look_target = {0.0f, 16.5f, -10.0f};
  for (int i = 0; i < 300; ++i) StepLookAt(scene, 1.0f);
  // A target along -z gives yaw 270. A rise of 10 over a horizontal distance of 10 gives pitch 45.
  EXPECT_NEAR(scene.yaw, 270.0f, 1e-2);
  EXPECT_NEAR(scene.pitch, 45.0f, 1e-2);
  // A long frame takes the target at once.
  scene.look_target = {-10.0f, 6.5f, 0.0f};
  StepLookAt(scene, 10.0f);
  // With a frame of 10, the step reaches 180 exactly instead of overshooting.
  EXPECT_NEAR(scene.yaw, 180.0f, 1e-3);
  EXPECT_NEAR(scene.pitch, 0.0f, 1e-3);
  // Standing on the target leaves the angles alone.
  scene.look_target = scene.position;
  StepLookAt(scene, 1.0f);
  EXPECT_NEAR(scene.yaw, 180.0f, 1e-3);
}

TEST(View, LooksAlongYawAndPitch) {
  CorridorScene scene;
  scene.position = {5, 6.5f, 1};
  struct Case {
    float yaw, pitch;
    Vector3 ahead;
  };
  // Yaw 0 looks along +x, yaw 90 along +z, and positive pitch looks up; 0.8660254 is cos 30.
  const Case cases[] = {{0, 0, {1, 0, 0}}, {90, 0, {0, 0, 1}}, {180, 0, {-1, 0, 0}}, {0, 30.0f, {0.8660254f, 0.5f, 0}}, {90, -30.0f, {0, -0.5f, 0.8660254f}}};
  for (const Case& c : cases) {
    scene.yaw = c.yaw;
    scene.pitch = c.pitch;
    const auto view = ViewMatrix(scene);
    // A point 10 units straight ahead must land on the view's +z axis at depth 10.
    const Vector3 p = platform::gfx::TransformCoord(scene.position + c.ahead * 10.0f, view);
    EXPECT_NEAR(p.x, 0.0f, 1e-2);
    EXPECT_NEAR(p.y, 0.0f, 1e-2);
    EXPECT_NEAR(p.z, 10.0f, 1e-2);
  }
}

}  // namespace
