/*
 * Hands the current visit to its world's operations. The scene state picks a kind through
 * VisitOfState, and that kind's table row supplies begin, step and draw. States with no visit,
 * such as 0, run nothing.
 */
#include "saver/world/world_visits.h"

#include "saver/world/world_kinds.h"

namespace saver::world {

namespace {

const WorldOperations* OperationsOf(int state) {
  const auto visit = VisitOfState(state);
  return visit ? KindInfo(visit->kind).operations : nullptr;
}

}  // namespace

void BeginVisit(CorridorScene& scene) {
  const WorldOperations* ops = OperationsOf(scene.state);
  if (!ops) return;
  // The visit values are reset before begin runs, so every world's begin starts from a default
  // VisitState.
  scene.visit = VisitState{};
  ops->begin(scene);
}

void UpdateWorldVisit(CorridorScene& scene, platform::gfx::Device*, float dt) {
  if (const WorldOperations* ops = OperationsOf(scene.state)) ops->step(scene, dt);
}

void RenderWorldVisit(const CorridorScene& scene, platform::gfx::Device* device,
                      const FrameView& view) {
  if (const WorldOperations* ops = OperationsOf(scene.state)) ops->draw(scene, device, view);
}

}  // namespace saver::world
