#pragma once
// The corridor's own change between the plain and the coded look, with a
// flash of the fade's colour between them.

#include "saver/world/corridor_scene.h"

namespace saver::world {

// coded_look flips; the corridor models and door leaves draw their own
// textures only in the plain look; coded_world follows the new look.
void ToggleLook(CorridorScene& scene);

// State 0 only, while alternate_looks is set: counts look_change_timer down;
// at 0 steps the fade by dt x 100 ms, toggles the look at the fade's peak
// and restarts the timer (80 coded, 70 plain) once the fade has cleared.
void StepLookChange(CorridorScene& scene, float dt);

}  // namespace saver::world
