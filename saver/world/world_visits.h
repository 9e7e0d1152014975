#pragma once
// Visits to the worlds behind the doors (states 1..11), run through the
// world kinds' table.

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

// A visit starts: its state is set, phase 0, door_angle 0; the visit's own
// values start afresh and the world's begin step runs.
void BeginVisit(CorridorScene& scene);

void UpdateWorldVisit(CorridorScene& scene, platform::gfx::Device* device, float dt);
void RenderWorldVisit(const CorridorScene& scene, platform::gfx::Device* device,
                      const FrameView& view);

}  // namespace saver::world
