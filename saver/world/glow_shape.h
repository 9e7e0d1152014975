#pragma once
// Billboards for glow textures that fade out before their square's
// corners: cutting the corners off where the glow adds nothing spares the
// software rasteriser blended pixels that would not change.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gfx/matrix.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/types.h"

namespace saver::world {

// Where a glow still shows: in coordinates running -1..1 across the
// texture from its centre, the largest |u| + |v| of a texel that adds half
// a grey level or more when drawn at light (0..1) and added to the
// picture; 2 when the glow reaches the corners, 0 when it shows nowhere.
// One texel of margin covers the filtering.
float GlowReach(const platform::gfx::Surface& texture, float light);

// GlowReach remembered per texture until its pixels change.
class GlowReaches {
 public:
  float Reach(const platform::gfx::Surface* texture, float light);

 private:
  struct Entry {
    std::uint64_t version = 0;
    float light = -1.0f;
    float reach = 2.0f;
  };
  std::unordered_map<std::uint64_t, Entry> by_serial_;
};

// Appends, as a triangle list, a billboard of the given size facing the
// camera of view at centre, with its corners cut along |u| + |v| = reach
// (no cut from 2 up). Texture coordinates are those of the whole square.
void AppendGlowBillboard(std::vector<platform::gfx::Vertex>& out,
                         const platform::gfx::Matrix& view, const platform::gfx::Vector3& centre,
                         float size, float reach);

}  // namespace saver::world
