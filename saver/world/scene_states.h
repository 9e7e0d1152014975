#pragma once
// The twelve scene states and their operations: one updater per state and
// a renderer for each look. State 0 is the corridor walk; 1..5 are worlds
// behind side doors, 6..11 behind the corridor's end door.

#include <array>

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

using StateUpdater = void (*)(CorridorScene&, platform::gfx::Device*, float dt);
using StateRenderer = void (*)(CorridorScene&, platform::gfx::Device*);

struct StateOperations {
  StateUpdater update;
  StateRenderer render_plain;
  StateRenderer render_coded;
};

const std::array<StateOperations, kStateCount>& StateTable();

// Run the current state's operation; a state outside 0..11 does nothing.
void UpdateCurrentState(CorridorScene& scene, platform::gfx::Device* device, float dt);
void RenderCurrentState(CorridorScene& scene, platform::gfx::Device* device);

}  // namespace saver::world
