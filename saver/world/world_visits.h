#pragma once
// Visits to the worlds behind the doors (states 1..11). Until the worlds
// themselves exist, a visit ends where it starts: the camera stays in the
// corridor and walks on, facing along it.

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

// Back in the corridor: state 0, phase 0, walking towards +x, the next
// decision two seconds away.
void EndVisit(CorridorScene& scene);

void UpdateWorldVisit(CorridorScene& scene, platform::gfx::Device* device, float dt);
// The corridor (in the current look) with the visit's door.
void RenderWorldVisitPlain(CorridorScene& scene, platform::gfx::Device* device);
void RenderWorldVisitCoded(CorridorScene& scene, platform::gfx::Device* device);

}  // namespace saver::world
