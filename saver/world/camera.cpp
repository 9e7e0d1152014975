/*
 * Turns the camera each frame and builds its view transform. OrientCamera runs either StepLookAt,
 * which eases yaw and pitch towards look_target, or StepFreeLook, which advances three
 * FreeLookChannel swings and sets each angle to its channel's base plus current. ViewMatrix reads
 * the angles these leave in the CorridorScene. They are kept in degrees and turned into radians
 * only for the trigonometry.
 */
#include "saver/world/camera.h"

#include <cmath>

#include "platform/gfx/matrix.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

constexpr float kRadiansToDegrees = 1.0f / gfx::kDegreesToRadians;

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

float Wrap360(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  return degrees < 0.0f ? degrees + 360.0f : degrees;
}

}  // namespace

void StepLookAt(CorridorScene& scene, float dt) {
  const Vector3 d = scene.look_target - scene.position;
  const float len = gfx::Length(d);
  const float k = dt * 0.22f;
  scene.roll = 0.0f;
  // Roll is cleared before this return, so the horizon is level even with no direction to turn to.
  // The negated test also returns on a NaN length.
  if (!(len > 0.0f)) return;  // standing on the target: nothing to turn to

  // The clamp stops rounding from pushing d.y / len past ±1, where asin would give NaN.
  const float target_pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y / len))) * kRadiansToDegrees;
  const float pitch_diff = target_pitch - scene.pitch;
  // Once k reaches 1 (dt of about 4.55) a step would overshoot, so the angle snaps to the target
  // instead.
  if (std::fabs(pitch_diff * k) >= std::fabs(pitch_diff)) {
    scene.pitch = target_pitch;
  } else {
    scene.pitch += pitch_diff * k;
  }

  // atan2 gives the same angle as atan(dz / dx) with its quadrant fixes,
  // and stays defined when dx is 0.
  const float target_yaw = Wrap360(std::atan2(d.z, d.x) * kRadiansToDegrees);
  const float current = Wrap360(scene.yaw);
  float diff = target_yaw - current;
  // Takes the shorter way round: from 350 to 10 the raw diff of -340 becomes +20, so with k = 0.1
  // yaw moves to 352.
  if (diff > 180.0f) diff -= 360.0f;
  if (diff < -180.0f) diff += 360.0f;
  if (std::fabs(diff) * k > std::fabs(diff)) {
    scene.yaw = current + diff;
  } else {
    scene.yaw = current + Sign(diff) * k * std::fabs(diff);
  }
  scene.yaw = Wrap360(scene.yaw);
}

void StepFreeLookChannel(FreeLookChannel& c, FreeLookAxis axis, float dt, bool hold,
                         SceneRandom& random) {
  // While current is under half the target it grows in proportion to itself, which gives an
  // accelerating start. After that it closes on the target, and the 0.1 term keeps it moving near
  // the end.
  const float t = dt * 0.2f;
  const float sign = Sign(c.target);
  if (std::fabs(c.target) * 0.5f > std::fabs(c.current)) {
    c.current += t * (sign * 0.1f + c.current);  // first half: speeding up
  } else {
    c.current += t * (sign * 0.1f + (c.target - c.current));  // second half: settling
  }
  if (std::fabs(c.current) > std::fabs(c.target)) c.current = c.target;

  c.timer -= dt;
  if (c.timer >= 0.0f) return;
  c.timer = 0.0f;
  // A new swing starts only when the timer has run out, the swing has reached its target and hold
  // is off. Until then the timer stays at 0.
  if (std::fabs(c.current) != std::fabs(c.target) || hold) return;

  c.base += c.target;
  c.current = 0.0f;
  c.target = random.Unit() * 120.0f - 60.0f;
  c.target += Sign(c.target) * (axis == FreeLookAxis::Yaw ? 60.0f : 30.0f);
  c.timer = axis == FreeLookAxis::Yaw ? random.Unit() * 40.0f + 5.0f : random.Unit() * 10.0f + 5.0f;
  if (axis == FreeLookAxis::Pitch) {
    // Keeps base plus target, and so the settled pitch, within ±89. With base 40 and target 70 the
    // target is cut to 49.
    if (c.base + c.target > 89.0f) c.target = 89.0f - c.base;
    if (c.base + c.target < -89.0f) c.target = -89.0f - c.base;
  }
}

void StepFreeLook(CorridorScene& scene, float dt) {
  StepFreeLookChannel(scene.free_yaw, FreeLookAxis::Yaw, dt, scene.hold_free_look, scene.random);
  StepFreeLookChannel(scene.free_pitch, FreeLookAxis::Pitch, dt, scene.hold_free_look, scene.random);
  StepFreeLookChannel(scene.free_roll, FreeLookAxis::Roll, dt, scene.hold_free_look, scene.random);
  // Yaw and roll stay within 0..360 by shifting base a full turn. Pitch needs no wrap because its
  // targets are clamped.
  for (FreeLookChannel* c : {&scene.free_yaw, &scene.free_roll}) {
    const float angle = c->base + c->current;
    if (angle < 0.0f) c->base += 360.0f;
    if (angle > 360.0f) c->base -= 360.0f;
  }
  scene.yaw = scene.free_yaw.base + scene.free_yaw.current;
  scene.pitch = scene.free_pitch.base + scene.free_pitch.current;
  scene.roll = scene.free_roll.base + scene.free_roll.current;
}

void OrientCamera(CorridorScene& scene, float dt) {
  if (scene.look_at_mode) {
    StepLookAt(scene, dt);
  } else {
    StepFreeLook(scene, dt);
  }
}

gfx::Matrix ViewMatrix(const CorridorScene& scene) {
  const float yaw = scene.yaw * gfx::kDegreesToRadians;
  const float pitch = scene.pitch * gfx::kDegreesToRadians;
  const float roll = scene.roll * gfx::kDegreesToRadians;
  const Vector3 direction{std::cos(pitch) * std::cos(yaw), std::sin(pitch),
                          std::cos(pitch) * std::sin(yaw)};
  const Vector3 up{std::sin(roll), std::cos(roll), 0.0f};
  return gfx::LookAtLH(scene.position, scene.position + direction, up);
}

}  // namespace saver::world
