/*
 * Steps the phases the picture worlds share, from the approach through the door to the walk out,
 * and draws the picture at a height that follows leave_timer.
 */
#include "saver/world/picture_world.h"

#include <algorithm>

#include "saver/world/world_drawing.h"

namespace saver::world {

namespace {

constexpr float kShowEndZ = -35.0f;

// Arrival sets leave_timer to 1, which is the picture's full height.
void Arrive(CorridorScene& scene) { scene.visit.picture.leave_timer = 1.0f; }

}  // namespace

VisitStep StepPictureWorld(CorridorScene& scene, const PictureWorldRules& rules, float dt) {
  const DoorWay way{VisitDoor(scene), rules.entry_depth, Arrive};
  PictureVisit& picture = scene.visit.picture;
  switch (PhaseOf<VisitPhase>(scene)) {
    case VisitPhase::Approach:
    case VisitPhase::DoorOpens:
    case VisitPhase::ThroughDoor:
      // From the door opening on, this runs the world's own animation when the rules ask for it.
      if (rules.animate_at_door && scene.phase >= static_cast<int>(VisitPhase::DoorOpens))
        rules.step_show(scene, dt);
      if (StepDoorWay(scene, way, dt)) {
        StartShownWorld(scene, rules.entry_z);
        picture.glitch_level = 0.0f;
        picture.glitch_rising = true;
        picture.glitch_timer = 20.0f;
        SetPhase(scene, VisitPhase::Show);
      }
      return VisitStep::Continue;
    case VisitPhase::Show:
      rules.step_show(scene, dt);
      StepOverlayFade(scene, dt, true);
      StepFlash(scene, dt);
      // The camera walks along z at three quarters of walk speed until it passes -35, and then the
      // show ends.
      scene.position.z += 0.75f * scene.walk_speed * dt;
      if (scene.position.z > kShowEndZ) SetPhase(scene, VisitPhase::ShowEnds);
      return VisitStep::Continue;
    case VisitPhase::ShowEnds:
      rules.step_show(scene, dt);
      // Example: a closing_speed of 0.5 drains leave_timer from 1 in 2 units, closing the picture
      // to a line.
      picture.leave_timer -= rules.closing_speed * dt;
      if (picture.leave_timer < 0.0f) {
        picture.leave_timer = 0.0f;
        BeginLeaving(scene);
        SetPhase(scene, VisitPhase::Leaving);
      }
      return VisitStep::Continue;
    case VisitPhase::Leaving:
      StepOverlayFade(scene, dt, false);
      if (StepLeaving(scene, dt)) {
        PlayDoorSound(scene);
        SetPhase(scene, VisitPhase::WalkOut);
      }
      return VisitStep::Continue;
    case VisitPhase::WalkOut:
      StepOverlayFade(scene, dt, false);
      return StepWalkOut(scene, dt);
  }
  return VisitStep::Continue;
}

ScreenQuad DrawPicture(const CorridorScene& scene, platform::gfx::Device* device, float grey) {
  // The picture stays centred vertically: a leave_timer of 0.5 gives y 0.25 and height 0.5, half
  // the screen.
  const float height = std::clamp(scene.visit.picture.leave_timer, 0.0f, 1.0f);
  ScreenQuad quad;
  quad.y = 0.5f - height / 2.0f;
  quad.h = height;
  quad.colour = GreyColour(grey);
  DrawScreenQuad(device, scene.picture_texture.get(), quad, RenderBlock::ScreenOpaque);
  return quad;
}

}  // namespace saver::world
