#pragma once
// The twelve scene states and their operations: state 0 is the corridor
// walk; states 1..11 are the visits of the world kinds' table, each with
// its world's step and drawing (which draws in the current look).

#include <array>

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

using StateUpdater = void (*)(CorridorScene&, platform::gfx::Device*, float dt);
using StateRenderer = void (*)(const CorridorScene&, platform::gfx::Device*, const FrameView&);

struct StateOperations {
  StateUpdater update;
  StateRenderer render;
};

const std::array<StateOperations, kStateCount>& StateTable();

// Run the current state's operation; a state outside 0..11 does nothing.
void UpdateCurrentState(CorridorScene& scene, platform::gfx::Device* device, float dt);
void RenderCurrentState(const CorridorScene& scene, platform::gfx::Device* device,
                        const FrameView& view);

}  // namespace saver::world
