#pragma once
// What the two picture worlds (unfinished and fake) share: the chosen
// picture over the whole screen, the walk towards the corridor while it
// shows, the picture closing to a line, and the way out.

#include "saver/world/visit_frame.h"
#include "saver/world/world_drawing.h"

namespace saver::world {

struct PictureWorldRules {
  float entry_depth;  // beyond the side door before the world starts
  float entry_z;
  float closing_speed;  // leave_timer's fall per unit while the picture closes
  void (*step_show)(CorridorScene& scene, float dt);  // the world's own animation
  bool animate_at_door;  // it also runs while the door opens
};

VisitStep StepPictureWorld(CorridorScene& scene, const PictureWorldRules& rules, float dt);

// The picture at its height for leave_timer (the full screen at 1), in
// grey. Returns the quad for what is drawn over it.
ScreenQuad DrawPicture(const CorridorScene& scene, platform::gfx::Device* device, float grey);

}  // namespace saver::world
