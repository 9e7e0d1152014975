#pragma once
// Every few seconds of walking the camera picks where to look (straight
// ahead or a door in a side wall); one look in three may take it through
// that door, or through the door at the corridor's end, into a world.

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

// Takes the next decision. device may be null (the picture of a picture
// world is then not loaded). With forced_visit_state set the decision
// takes that state as soon as a door for it lies ahead (an end door
// always does), and clears it.
void TakeWalkDecision(CorridorScene& scene, platform::gfx::Device* device);

}  // namespace saver::world
