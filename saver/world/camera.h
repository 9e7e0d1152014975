#pragma once
// Camera orientation: turning towards a target point (look-at mode) or the
// slow wandering free look, and the view transform built from position,
// yaw, pitch and roll.

#include "platform/gfx/types.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/scene_random.h"

namespace saver::world {

// Turns yaw and pitch towards look_target by dt x 0.22 of the remaining
// difference (the shorter way round for yaw); roll becomes 0. Yaw ends in
// 0..360.
void StepLookAt(CorridorScene& scene, float dt);

// Which swing a free-look channel makes: yaw swings 60..120 degrees either
// way, pitch and roll 30..90.
enum class FreeLookAxis { Yaw, Pitch, Roll };
void StepFreeLookChannel(FreeLookChannel& channel, FreeLookAxis axis, float dt, bool hold,
                         SceneRandom& random);
// All three channels, then yaw, pitch and roll from base + current.
void StepFreeLook(CorridorScene& scene, float dt);

// Look-at or free look, as look_at_mode says.
void OrientCamera(CorridorScene& scene, float dt);

// The view matrix of the camera (eye at position, looking along yaw/pitch,
// rolled by roll).
platform::gfx::Matrix ViewMatrix(const CorridorScene& scene);

}  // namespace saver::world
