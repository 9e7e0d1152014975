#include "saver/world/construction.h"

#include <algorithm>

#include "saver/world/console_overlay.h"
#include "saver/world/corridor_batches.h"
#include "saver/world/corridor.h"
#include "saver/world/fade.h"
#include "saver/world/world_order.h"

namespace saver::world {

namespace {

using platform::gfx::Vertex;

// Two triangles over a rectangle in a plane of constant y, from (x0, z0) to
// (x1, z1), texture coordinates from (0, 0) to (u, v). A face's front is
// the side from which its corners turn clockwise, as on the models: the
// floor's is its top, the ceiling's its underside.
std::array<Vertex, 6> HorizontalQuad(float x0, float x1, float y, float z0, float z1, float ny,
                                     float u, float v, bool front_on_top) {
  const Vertex a{x0, y, z0, 0, ny, 0, 0, 0};
  const Vertex b{x0, y, z1, 0, ny, 0, 0, v};
  const Vertex c{x1, y, z0, 0, ny, 0, u, 0};
  const Vertex d{x1, y, z1, 0, ny, 0, u, v};
  if (front_on_top) return {a, b, c, c, b, d};
  return {a, c, b, c, d, b};
}

}  // namespace

void BuildVertexTemplates(CorridorScene& scene) {
  const float l = scene.segment_half_length;
  const float w = scene.half_width;
  VertexTemplates& t = scene.templates;
  // The ceiling shows its texture once per segment, the floor repeats it.
  t.ceiling = HorizontalQuad(-l, l, kWallHeight, -w, w, -1.0f, 1.0f, 1.0f, false);
  t.floor = HorizontalQuad(-l, l, 0.0f, -w, w, 1.0f, 2.0f, 1.0f, true);
  // Unit quad in strip order: bottom-left, top-left, bottom-right, top-right.
  t.billboard = {{{-0.5f, -0.5f, 0, 0, 0, -1, 0, 1},
                  {-0.5f, 0.5f, 0, 0, 0, -1, 0, 0},
                  {0.5f, -0.5f, 0, 0, 0, -1, 1, 1},
                  {0.5f, 0.5f, 0, 0, 0, -1, 1, 0}}};
}

void ConstructScene(CorridorScene& scene, float half_width, int segment_count, int picture_count) {
  scene.alternate_looks = 1;
  scene.picture_count = std::clamp(picture_count, 1, kPictureCount);
  BuildWorldOrder(scene);
  BuildPictureOrder(scene);

  scene.look_at_mode = true;
  scene.console_overlay = ConsoleOverlay{};
  const int glyphs = scene.glyph_font ? scene.glyph_font->glyph_count : engine::kGlyphCount;
  FillConsole(scene.console_overlay, glyphs, scene.random);
  scene.overlay_alpha = 0.0f;
  scene.coded_world = false;
  scene.glints = {};
  scene.glint_count = 0;
  scene.coded_look = false;
  scene.fade = FadeOverlay{};
  InitFadeQuad(scene.fade);

  const engine::Model* panel = scene.meshes.wall;
  const bool have_panel = panel && !panel->groups.empty();
  SetCorridorDimensions(scene, half_width, segment_count, have_panel ? panel->bounds_min.x : 0.0f,
                        have_panel ? panel->bounds_max.x : 0.0f);
  const engine::Model* surround = scene.meshes.side_surround;
  const float thickness = surround && !surround->groups.empty()
                              ? (surround->bounds_max.z - surround->bounds_min.z) / 2.0f
                              : 0.3f;
  scene.glint_wall_z = scene.half_width - thickness;
  BuildVertexTemplates(scene);
  auto batches = std::make_shared<CorridorBatches>();
  BuildCorridorBatches(scene, *batches);
  scene.batches = std::move(batches);
}

}  // namespace saver::world
