// The world with errors: black, sparks bursting in front of the camera as
// it creeps towards the corridor, the console typing over it and the
// errors banner flickering.
#include "saver/world/code_sparks.h"
#include "saver/world/fade.h"
#include "saver/world/scene_random.h"
#include "saver/world/visit_frame.h"
#include "saver/world/world_drawing.h"

namespace saver::world {

namespace {

// The camera appears at z -42 and creeps in +z; the show ends at -35, which takes 140 units at
// 0.05 a unit.
constexpr float kEntryZ = -42.0f;
constexpr float kShowEndZ = -35.0f;
constexpr float kCreepSpeed = 0.05f;
// A spark burst every 10 units, during Show only.
constexpr float kSparkPeriod = 10.0f;

void Arrive(CorridorScene& scene) {
  // Sparks are reset as the door opens, so none carry over from another visit.
  scene.effects.sparks = Sparks{};
}

void Begin(CorridorScene&) {}

void Burst(CorridorScene& scene) {
  Sparks& sparks = scene.effects.sparks;
  const Vector3& p = scene.position;
  // The emitter sits within 1.5 of the camera in x and y and 3 ahead in +z, the direction it
  // creeps.
  const float x = p.x + scene.random.Unit() * 3.0f - 1.5f;
  const float y = p.y + scene.random.Unit() * 3.0f - 1.5f;
  sparks.emitter = {x, y, p.z + 3.0f};
  BurstSparks(sparks, scene.random, 0.7f, 50);
}

VisitStep Step(CorridorScene& scene, float dt) {
  const DoorWay way{VisitDoor(scene), 1.5f * scene.half_width, Arrive};
  Sparks& sparks = scene.effects.sparks;
  switch (PhaseOf<VisitPhase>(scene)) {
    case VisitPhase::Approach:
    case VisitPhase::DoorOpens:
    case VisitPhase::ThroughDoor:
      if (StepDoorWay(scene, way, dt)) {
        StartShownWorld(scene, kEntryZ);
        scene.visit.errors.spark_timer = kSparkPeriod;
        SetPhase(scene, VisitPhase::Show);
      }
      return VisitStep::Continue;
    case VisitPhase::Show:
      // Sparks age at a tenth of the frame's time.
      StepSparks(sparks, dt * 0.1f);
      if (Elapsed(scene.visit.errors.spark_timer, dt, kSparkPeriod)) Burst(scene);
      StepOverlayFade(scene, dt, true);
      StepFlash(scene, dt);
      scene.position.z += kCreepSpeed * dt;
      if (scene.position.z > kShowEndZ) SetPhase(scene, VisitPhase::ShowEnds);
      return VisitStep::Continue;
    case VisitPhase::ShowEnds:
      StepSparks(sparks, dt * 0.1f);
      StepFlash(scene, dt);
      scene.position.z += kCreepSpeed * dt;
      // No new bursts come in this phase. It ends when the last spark dies, and z is pulled back
      // to -35 because the creep went on meanwhile.
      if (sparks.live <= 0) {
        scene.position.z = kShowEndZ;
        BeginLeaving(scene);
        PlayDoorSound(scene);
        SetPhase(scene, VisitPhase::Leaving);
      }
      return VisitStep::Continue;
    case VisitPhase::Leaving:
      // The console overlay fades out through both leaving and walking out.
      StepOverlayFade(scene, dt, false);
      if (StepLeaving(scene, dt)) SetPhase(scene, VisitPhase::WalkOut);
      return VisitStep::Continue;
    case VisitPhase::WalkOut:
      StepOverlayFade(scene, dt, false);
      return StepWalkOut(scene, dt);
  }
  return VisitStep::Continue;
}

void Draw(const CorridorScene& scene, platform::gfx::Device* device, const FrameView& view) {
  switch (PhaseOf<VisitPhase>(scene)) {
    // During the show only the sparks and the flickering banner are drawn over black; no corridor
    // is drawn.
    case VisitPhase::Show:
    case VisitPhase::ShowEnds:
      DrawSparks(scene.effects.sparks, device, scene.textures.spark.get(), view.view);
      if (scene.visit.flash_on) DrawBanner(device, scene.textures.banner_errors.get(), 255.0f);
      return;
    default:
      DrawDoorPhases(scene, device, view);
  }
}

}  // namespace

const WorldOperations kErrorsWorld{Begin, Step, Draw};

}  // namespace saver::world
