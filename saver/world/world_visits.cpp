#include "saver/world/world_visits.h"

#include "saver/world/coded_look.h"
#include "saver/world/corridor_render.h"

namespace saver::world {

void EndVisit(CorridorScene& scene) {
  scene.state = 0;
  scene.phase = 0;
  scene.walk_direction = 0.0f;
  scene.walk_timer = 20.0f;
  scene.door_angle = 0.0f;
  scene.look_target = {scene.position.x + 100.0f, scene.eye_height, 0.0f};
}

void UpdateWorldVisit(CorridorScene& scene, platform::gfx::Device*, float) { EndVisit(scene); }

void RenderWorldVisitPlain(CorridorScene& scene, platform::gfx::Device* device) {
  RenderPlainCorridor(scene, device);
}

void RenderWorldVisitCoded(CorridorScene& scene, platform::gfx::Device* device) {
  RenderCodedCorridor(scene, device);
}

}  // namespace saver::world
