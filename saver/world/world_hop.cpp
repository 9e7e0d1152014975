// Another corridor: through the door the camera stands before the start
// wall of a fresh corridor, whose door opens, and walks in.
#include <algorithm>

#include "saver/world/corridor.h"
#include "saver/world/visit_frame.h"
#include "saver/world/world_drawing.h"

namespace saver::world {

namespace {


void Begin(CorridorScene&) {}

// Outside the start wall, facing into the corridor.
void MoveBeforeStart(CorridorScene& scene) {
  scene.position = {StartWallX(scene) - scene.half_width, scene.eye_height, 0.0f};
  scene.look_target = {0.0f, scene.eye_height, 0.0f};
  scene.door_angle = 0.0f;
}

bool Approach(CorridorScene& scene, float dt) {
  Vector3& p = scene.position;
  if (VisitDoor(scene) == DoorKind::Side) {
    const float s = WalksTowardsPlusX(scene) ? 1.0f : -1.0f;
    p.x += dt * CosDegrees(scene.walk_direction) * scene.walk_speed;
    if ((p.x - scene.look_target.x) * s < 0.0f) return false;
    scene.door_side = scene.look_target.z >= 0.0f ? 1 : -1;
    MoveBeforeStart(scene);
    scene.yaw -= static_cast<float>(scene.door_side) * 90.0f;
    return true;
  }
  scene.walk_direction = 0.0f;
  const float door_x = EndWallX(scene) - scene.half_width;
  scene.look_target = {p.x + 10.0f, scene.eye_height, 0.0f};
  p.x += dt * scene.walk_speed;
  if (p.x < door_x) return false;
  scene.door_side = 1;
  MoveBeforeStart(scene);
  scene.yaw = 0.0f;
  return true;
}

VisitStep Step(CorridorScene& scene, float dt) {
  switch (PhaseOf<HopPhase>(scene)) {
    case HopPhase::Approach:
      if (Approach(scene, dt)) {
        PlayDoorSound(scene);
        SetPhase(scene, HopPhase::DoorOpens);
      }
      return VisitStep::Continue;
    case HopPhase::DoorOpens:
      OpenDoorFurther(scene, dt);
      if (scene.door_angle > kDoorWideOpen) SetPhase(scene, HopPhase::WalkIn);
      return VisitStep::Continue;
    case HopPhase::WalkIn:
      OpenDoorFurther(scene, dt);
      scene.position.x += 0.75f * scene.walk_speed * dt;
      if (scene.position.x <= scene.first_segment_x) return VisitStep::Continue;
      ReturnToCorridor(scene);
      return VisitStep::Done;
  }
  return VisitStep::Continue;
}

void Draw(const CorridorScene& scene, platform::gfx::Device* device, const FrameView& view) {
  DrawDoorPhases(scene, device, view);
}

}  // namespace

const WorldOperations kCorridorHop{Begin, Step, Draw};

}  // namespace saver::world
