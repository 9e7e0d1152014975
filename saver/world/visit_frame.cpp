/*
 * Gives the world visits their shared steps. These cover walking to a side or end door and through
 * it in the phases Approach, DoorOpens and ThroughDoor. They also cover placing the camera in a
 * shown world, fading out and back, and walking out into the corridor. All of them work on the
 * same CorridorScene fields: position, look_target, door_angle, door_side, fade and overlay_alpha.
 * Sounds are skipped when the handle is 0 or no play_effect is set.
 */
#include "saver/world/visit_frame.h"

#include <algorithm>
#include <cmath>

#include "saver/world/corridor.h"
#include "saver/world/fade.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace {

constexpr float kThroughDoorSpeed = 0.75f;  // of walk_speed
constexpr float kOverlayFadeSpeed = 150.0f;

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

void Play(CorridorScene& scene, engine::IMXHANDLE sample) {
  if (sample != 0 && scene.play_effect) scene.play_effect(sample);
}


// The centre of the last segment, where an end door visit stops to open
// the door.
float LastCentre(const CorridorScene& scene) {
  return SegmentCentre(scene, scene.segment_count - 1);
}

}  // namespace

void PlayDoorSound(CorridorScene& scene) { Play(scene, scene.sounds.door_sample); }
void PlayReturnSound(CorridorScene& scene) { Play(scene, scene.sounds.return_sample); }
void PlayShotSound(CorridorScene& scene) { Play(scene, scene.sounds.shot_sample); }

// A countdown. For example, timer 2 with dt 3 and period 10 goes to -1, then to 9, and fires.
// Timer 2 with dt 15 goes to -13 and then -3, so it restarts at 10 and fires only once.
bool Elapsed(float& timer, float dt, float period) {
  timer -= dt;
  if (timer > 0.0f) return false;
  timer += period;
  if (timer <= 0.0f) timer = period;  // a frame longer than the period fires once
  return true;
}

void OpenDoorFurther(CorridorScene& scene, float dt) {
  // Never past 90 degrees, however long the frame.
  scene.door_angle = std::min(90.0f, scene.door_angle + kDoorOpeningSpeed * dt);
}

void StepFlash(CorridorScene& scene, float dt) {
  // Toggles every 10 units, which is one second at 100 ms a unit.
  if (Elapsed(scene.visit.flash_timer, dt, 10.0f)) scene.visit.flash_on = !scene.visit.flash_on;
}

void StepOverlayFade(CorridorScene& scene, float dt, bool rising) {
  // At 150 a unit, going from 0 to 255 takes 1.7 units (170 ms); the clamp keeps alpha within
  // 0..255.
  const float step = kOverlayFadeSpeed * dt;
  scene.overlay_alpha = std::clamp(scene.overlay_alpha + (rising ? step : -step), 0.0f, 255.0f);
}

DoorKind VisitDoor(const CorridorScene& scene) {
  const auto visit = VisitOfState(scene.state);
  // A state that is not a visit counts as a side door.
  return visit ? visit->door : DoorKind::Side;
}

bool StepDoorWay(CorridorScene& scene, const DoorWay& way, float dt) {
  Vector3& p = scene.position;
  const bool side = way.door == DoorKind::Side;
  // Returns true only when the walk through the door is done; arriving and opening change the
  // phase and return false.
  switch (PhaseOf<VisitPhase>(scene)) {
    case VisitPhase::Approach: {
      bool arrived = false;
      if (side) {
        // Walk on towards the door's segment; a long frame that carries
        // the camera past it puts it back at the door.
        const float s = WalksTowardsPlusX(scene) ? 1.0f : -1.0f;
        p.x += dt * CosDegrees(scene.walk_direction) * scene.walk_speed;
        // s turns "at or past the target" into one test for either walking direction.
        arrived = (p.x - scene.look_target.x) * s >= 0.0f;
        if (arrived) {
          p.x = scene.look_target.x;
          scene.look_target.y = scene.eye_height;
          // door_side follows the sign of the target's z; a z of exactly 0 counts as +1.
          scene.door_side = scene.look_target.z >= 0.0f ? 1 : -1;
        }
      } else {
        // Turned towards the end door, whichever way the walk went.
        scene.walk_direction = 0.0f;
        scene.look_target = {EndWallX(scene), scene.eye_height, 0.0f};
        p.x += dt * scene.walk_speed;
        arrived = p.x >= LastCentre(scene);
        if (arrived) {
          p.x = LastCentre(scene);
          scene.door_side = 1;
        }
      }
      if (!arrived) return false;
      // Each arrival starts with the door shut, plays the door sound and runs the way's optional
      // arrive step before the door opens.
      scene.door_angle = 0.0f;
      PlayDoorSound(scene);
      if (way.arrive) way.arrive(scene);
      SetPhase(scene, VisitPhase::DoorOpens);
      return false;
    }
    case VisitPhase::DoorOpens:
      scene.door_angle += kDoorOpeningSpeed * dt;
      // Overshoot past kDoorWideOpen is clamped to 90 before the walk through begins.
      if (scene.door_angle > kDoorWideOpen) {
        scene.door_angle = std::min(scene.door_angle, 90.0f);
        SetPhase(scene, VisitPhase::ThroughDoor);
        if (side) {
          // For a side door, the look target moves 50 out along the door's side of z, turning the
          // camera into the doorway. For an end door, it looks 10 ahead along +x.
          scene.look_target.z = Sign(scene.look_target.z) * 50.0f;
        } else {
          scene.look_target = {p.x + 10.0f, scene.eye_height, 0.0f};
        }
      }
      return false;
    case VisitPhase::ThroughDoor: {
      OpenDoorFurther(scene, dt);
      const float step = kThroughDoorSpeed * scene.walk_speed * dt;
      if (side) {
        p.z += static_cast<float>(scene.door_side) * step;
        // Done once the camera is deeper than entry_depth on the door's side.
        return std::fabs(p.z) > way.entry_depth;
      }
      p.x += step;
      scene.look_target = {p.x + 10.0f, scene.eye_height, 0.0f};
      // The end of the last segment, taking each segment as 2 * segment_half_length long. For
      // example, first_segment_x 0, half length 5 and 10 segments give 100.
      return p.x > scene.first_segment_x +
                       2.0f * scene.segment_half_length * static_cast<float>(scene.segment_count);
    }
    default:
      return false;
  }
}

void StartShownWorld(CorridorScene& scene, float entry_z) {
  scene.walk_direction = 0.0f;
  scene.yaw = 90.0f;
  scene.pitch = 0.0f;
  // Below(7) gives 0..6, so the world segment is one of 5..11.
  scene.world_segment = scene.random.Below(7) + 5;
  scene.position = {SegmentCentre(scene, scene.world_segment), scene.eye_height, entry_z};
  // The look target sits at the same x and height, just short of z = 0.
  scene.look_target = {scene.position.x, scene.eye_height, -0.01f};
  scene.door_angle = 0.0f;
  scene.visit.flash_on = false;
  scene.visit.flash_timer = 10.0f;
}

void BeginLeaving(CorridorScene& scene) {
  ArmFade(scene.fade, 0, 0, 0, 255.0f, 0.1f, false);
  // coded_world takes the current coded_look here, when the visit is left.
  scene.coded_world = scene.coded_look;
  scene.door_angle = 0.0f;
}

bool StepLeaving(CorridorScene& scene, float dt) {
  OpenDoorFurther(scene, dt);
  // The fade steps in milliseconds, hence dt times 100.
  StepFade(scene.fade, dt * 100.0f);
  // The camera stops short of the doorway while the fade still hides the
  // way: the door sound and the green fade come before it is back.
  scene.position.z = std::min(scene.position.z + kThroughDoorSpeed * scene.walk_speed * dt, -0.01f);
  if (!FadeIsClear(scene.fade)) return false;
  ArmGreenFade(scene);
  // Returns true once the black fade has cleared, with the green fade already armed.
  return true;
}

VisitStep StepWalkOut(CorridorScene& scene, float dt) {
  OpenDoorFurther(scene, dt);
  scene.position.z += kThroughDoorSpeed * scene.walk_speed * dt;
  // Continues while the camera is still at or behind z = 0.
  if (scene.position.z <= 0.0f) return VisitStep::Continue;
  ReturnToCorridor(scene);
  return VisitStep::Done;
}

void ReturnToCorridor(CorridorScene& scene) {
  PlayReturnSound(scene);
  scene.position.z = 0.0f;
  scene.position.y = scene.eye_height;
  // Both state and phase go to 0; StepScene reports this after the updater returns.
  scene.state = 0;
  scene.phase = 0;
  scene.walk_direction = 0.0f;
  scene.pitch = 0.0f;
  scene.door_angle = 0.0f;
  scene.look_target = {scene.position.x + 100.0f, scene.eye_height, 0.0f};
  scene.walk_timer = kReturnWalkTimer;
  scene.look_at_mode = true;
  scene.overlay_alpha = 0.0f;
}

void ArmGreenFade(CorridorScene& scene) { ArmFade(scene.fade, 50, 240, 70, 0.0f, 0.5f, true); }

}  // namespace saver::world
