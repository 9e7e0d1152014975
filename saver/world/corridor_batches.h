#pragma once
// The corridor's fixed geometry gathered once into a few vertex lists, one
// per model part and texture, segment after segment, so that a pass draws
// each kind of part for the whole visible range in one call instead of one
// call per segment and side.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "saver/engine/model.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

// One model group placed in every segment, in world coordinates.
struct BatchPart {
  const engine::Model* model = nullptr;
  std::int32_t material_index = -1;
  std::vector<platform::gfx::Vertex> vertices;
  std::vector<std::uint32_t> segment_start;  // segment_count + 1 offsets
  // Every segment holds the same number of quads (6 vertices each), each
  // the one before moved on along x by a segment: a run of segments may be
  // drawn as the first one's quads stretched over the run.
  bool repeats_along_x = false;
};

// A quad of six vertices laid along x, its -x end moved to from_x and its
// +x end to to_x, texture coordinates following the same linear map (a
// texture repeating with the quad repeats as before, without the seams
// between copies that the rasteriser would shade twice).
std::array<platform::gfx::Vertex, 6> StretchAlongX(const platform::gfx::Vertex* quad, float from_x,
                                                   float to_x);

struct CorridorBatches {
  std::vector<BatchPart> walls_plus;     // the wall panels on the +z side
  std::vector<BatchPart> walls_minus;    // and on the -z side
  // The same walls' corridor faces drawn whole, for segments whose door is
  // shut (see solid_wall.h); the panels' own models where that cannot be.
  std::vector<BatchPart> solid_walls_plus;
  std::vector<BatchPart> solid_walls_minus;
  std::vector<BatchPart> doors_plus;     // closed leaves on the +z wall
  std::vector<BatchPart> doors_minus;    // closed leaves on the -z wall
  std::vector<BatchPart> mirror_doors_plus;
  std::vector<BatchPart> mirror_doors_minus;
  // Both sides together, segment by segment, for runs without the door in
  // use: one draw where two would do the same.
  std::vector<BatchPart> solid_walls;
  std::vector<BatchPart> doors;
  std::vector<BatchPart> mirror_doors;
  BatchPart ceiling;
};

// Builds every batch from the scene's meshes, dimensions and templates.
void BuildCorridorBatches(const CorridorScene& scene, CorridorBatches& batches);

// Puts a part's texture on the device: on stage 0 by default; a pass may
// colour the part some other way from the same texture instead.
class TextureBinder {
 public:
  virtual ~TextureBinder() = default;
  virtual void Bind(platform::gfx::Device* device, platform::gfx::Surface* texture) const;
};
extern const TextureBinder kBindTexture;

// Binds the texture of the model's material (none for an index without a
// material), as the model's own drawing does when it draws textured.
void BindMaterialTexture(const engine::Model& model, std::int32_t material_index,
                         platform::gfx::Device* device, const TextureBinder& binder = kBindTexture);

// Draws the segments first..last-1 (clamped) of each part with its model's
// texture when the model draws textured; stretch lets parts that repeat
// along x go as one quad (not where vertex fog clamps within the run: it
// is interpolated between the quad's corners). The world transform is
// the caller's.
void DrawBatch(const std::vector<BatchPart>& parts, platform::gfx::Device* device, int first,
               int last, const TextureBinder& binder = kBindTexture, bool stretch = false);
void DrawBatchPart(const BatchPart& part, platform::gfx::Device* device, int first, int last,
                   const TextureBinder& binder = kBindTexture, bool stretch = false);

}  // namespace saver::world
