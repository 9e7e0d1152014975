/*
 * Maps each scene state to an update and a render function through a fixed table: state 0 uses the
 * corridor walk and drawing, and every other state uses the world visit's pair. The dispatch
 * functions index the table by scene.state and do nothing for a state outside it.
 */
#include "saver/world/scene_states.h"

#include "saver/world/corridor.h"
#include "saver/world/look_change.h"
#include "saver/world/world_drawing.h"
#include "saver/world/world_visits.h"

namespace saver::world {

namespace {

void UpdateCorridorWalk(CorridorScene& scene, platform::gfx::Device*, float dt) {
  // Steps the look change before the walk, each frame; the device is not used.
  StepLookChange(scene, dt);
  StepWalk(scene, dt);
}

void RenderCorridor(const CorridorScene& scene, platform::gfx::Device* device, const FrameView& view) {
  DrawCorridorInLook(scene, device, view);
}

constexpr StateOperations kCorridor{UpdateCorridorWalk, RenderCorridor};
constexpr StateOperations kVisit{UpdateWorldVisit, RenderWorldVisit};

}  // namespace

const std::array<StateOperations, kStateCount>& StateTable() {
  // 1..5: kinds 1..5 behind a side door; 6: the agent behind the end door;
  // 7..11: kinds 1..5 behind the end door. Which world runs comes from the
  // world kinds' table.
  static constexpr std::array<StateOperations, kStateCount> table = {
      kCorridor, kVisit, kVisit, kVisit, kVisit, kVisit,
      kVisit,    kVisit, kVisit, kVisit, kVisit, kVisit,
  };
  return table;
}

void UpdateCurrentState(CorridorScene& scene, platform::gfx::Device* device, float dt) {
  if (scene.state < 0 || scene.state >= kStateCount) return;
  StateTable()[static_cast<std::size_t>(scene.state)].update(scene, device, dt);
}

void RenderCurrentState(const CorridorScene& scene, platform::gfx::Device* device,
                        const FrameView& view) {
  if (scene.state < 0 || scene.state >= kStateCount) return;
  StateTable()[static_cast<std::size_t>(scene.state)].render(scene, device, view);
}

}  // namespace saver::world
