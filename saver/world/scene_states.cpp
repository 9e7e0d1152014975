#include "saver/world/scene_states.h"

#include "saver/world/coded_look.h"
#include "saver/world/corridor.h"
#include "saver/world/corridor_render.h"
#include "saver/world/look_change.h"
#include "saver/world/world_visits.h"

namespace saver::world {

namespace {

void UpdateCorridorWalk(CorridorScene& scene, platform::gfx::Device*, float dt) {
  StepLookChange(scene, dt);
  StepWalk(scene, dt);
}

constexpr StateOperations kCorridor{UpdateCorridorWalk, RenderPlainCorridor, RenderCodedCorridor};
constexpr StateOperations kVisit{UpdateWorldVisit, RenderWorldVisitPlain, RenderWorldVisitCoded};

}  // namespace

const std::array<StateOperations, kStateCount>& StateTable() {
  static constexpr std::array<StateOperations, kStateCount> table = {
      kCorridor,  // 0 corridor walk
      kVisit,     // 1 errors, side door
      kVisit,     // 2 unfinished, side door
      kVisit,     // 3 corridor hop, side door
      kVisit,     // 4 fake, side door
      kVisit,     // 5 coded world, side door
      kVisit,     // 6 agent, end door
      kVisit,     // 7 errors, end door
      kVisit,     // 8 unfinished, end door
      kVisit,     // 9 corridor hop, end door
      kVisit,     // 10 fake, end door
      kVisit,     // 11 coded world, end door
  };
  return table;
}

void UpdateCurrentState(CorridorScene& scene, platform::gfx::Device* device, float dt) {
  if (scene.state < 0 || scene.state >= kStateCount) return;
  StateTable()[static_cast<std::size_t>(scene.state)].update(scene, device, dt);
}

void RenderCurrentState(CorridorScene& scene, platform::gfx::Device* device) {
  if (scene.state < 0 || scene.state >= kStateCount) return;
  const StateOperations& ops = StateTable()[static_cast<std::size_t>(scene.state)];
  (scene.coded_look ? ops.render_coded : ops.render_plain)(scene, device);
}

}  // namespace saver::world
