#pragma once
// The frame every door visit shares: walking to the door, the door swinging
// open, going through it, the world's start, and the way back with the
// black fade, the door opening again and the return to the corridor walk.
// Each world's file strings these together with its own phases.

#include "saver/world/corridor_scene.h"
#include "saver/world/world_kinds.h"

namespace saver::world {

inline constexpr float kDoorOpeningSpeed = 5.0f;  // degrees per time unit
inline constexpr float kDoorWideOpen = 60.0f;     // through the door from here
inline constexpr float kReturnWalkTimer = 20.0f;

template <typename Phase>
Phase PhaseOf(const CorridorScene& scene) {
  return static_cast<Phase>(scene.phase);
}
template <typename Phase>
void SetPhase(CorridorScene& scene, Phase phase) {
  scene.phase = static_cast<int>(phase);
}

// The three effects, each played once per call (none for a 0 handle).
void PlayDoorSound(CorridorScene& scene);
void PlayReturnSound(CorridorScene& scene);
void PlayShotSound(CorridorScene& scene);

// Counts timer down by dt; when it runs out it restarts at period (kept
// in step with the period while a frame is shorter than it) and true is
// returned.
bool Elapsed(float& timer, float dt, float period);
// Opens the door in use by 5 a unit, up to 90.
void OpenDoorFurther(CorridorScene& scene, float dt);
// The flicker of banners: flash_on toggles every 10 units.
void StepFlash(CorridorScene& scene, float dt);
// The console overlay fades in (rising) or out by 150 a unit.
void StepOverlayFade(CorridorScene& scene, float dt, bool rising);

// The visit's door: Approach (walk on to the door; the door sound, the
// world's arrival step), DoorOpens and ThroughDoor. Returns true on the
// frame the camera has gone through, deeper than entry_depth beyond a
// side door or past the corridor's end behind the end door.
struct DoorWay {
  DoorKind door;
  float entry_depth;
  void (*arrive)(CorridorScene& scene);  // at the door, as it starts to open (may be null)
};
bool StepDoorWay(CorridorScene& scene, const DoorWay& way, float dt);
// The door of the current visit.
DoorKind VisitDoor(const CorridorScene& scene);

// The world's start for the worlds shown from a spot behind a side door of
// a random segment (5..11): the camera there at entry_z, facing the
// corridor; the banner's flicker starts.
void StartShownWorld(CorridorScene& scene, float entry_z);

// Leaving: the black fade falling at 0.1 per ms, the code texture back to
// the corridor's look, the door about to open again.
void BeginLeaving(CorridorScene& scene);
// The camera walks towards the corridor, the door opening again and the
// fade falling. Returns true when the fade has cleared (it is then armed
// green); until then the camera waits at the doorway.
bool StepLeaving(CorridorScene& scene, float dt);
// The walk out after the fade: Done (back in state 0) once z passes 0.
VisitStep StepWalkOut(CorridorScene& scene, float dt);
// Back in the corridor at z 0, walking towards +x, the next decision two
// seconds away.
void ReturnToCorridor(CorridorScene& scene);
// The green fade a visit leaves armed for the next look change.
void ArmGreenFade(CorridorScene& scene);

}  // namespace saver::world
