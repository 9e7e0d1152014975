#pragma once
// Glints: small lights that crawl over the corridor's floor, walls and
// ceiling near the camera, fading in and out. At most 15 live at a time.

#include "saver/world/corridor_scene.h"

namespace saver::world {

// One slow tick's chance (one in three) of a new glint; none when all 15
// slots are taken. Wall glints crawl at z = +-glint_wall_z.
void SpawnGlints(CorridorScene& scene);
// Starts a glint in the given slot (which must be free).
void StartGlint(CorridorScene& scene, Glint& glint);
// Each frame: life, motion, brightness, and the end of glints that burnt
// out, left the room or came within 3 units of an end wall.
void StepGlints(CorridorScene& scene, float dt);

}  // namespace saver::world
