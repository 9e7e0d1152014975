#pragma once
// Building the scene once at start-up: orders, overlays, glints, and the
// corridor's dimensions and vertex templates.

#include "saver/world/corridor_scene.h"

namespace saver::world {

// With the meshes already loaded (the wall panel gives the segment length;
// the door surround the wall glints' depth).
void ConstructScene(CorridorScene& scene, float half_width, int segment_count, int picture_count);

// The vertex templates for the current dimensions.
void BuildVertexTemplates(CorridorScene& scene);

}  // namespace saver::world
