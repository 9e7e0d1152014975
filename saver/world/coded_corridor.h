#pragma once
// The corridor in its coded look: every wall, door, floor and ceiling
// wears the code texture, the joints and door openings glow in pale green
// strips, and black fog swallows the far end.

#include <array>

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

// Draws the coded corridor with the given code texture (may be empty).
void DrawCodedCorridor(const CorridorScene& scene, platform::gfx::Device* device,
                       const FrameView& view, platform::gfx::Surface* code_texture);

// Brightness of the two floor and ceiling layers by yaw: the opaque layer
// (f) is 255 looking along +x and 75 along -x, the added layer (g) the
// reverse.
struct CodedFloorLevels {
  float opaque = 255, added = 75;
};
CodedFloorLevels CodedFloorLevelsFor(float yaw);

// Strength of a joint's glow by its distance from the camera along x: 1
// within 30, 0 beyond 40, linear between.
float JointGlow(float distance);

// Ten camera-facing quads of the given width evenly from `from` to `to`
// (the first centred on `from`, the last on `to`), each 1.5 long along the
// line, in triangle-strip order.
std::array<std::array<platform::gfx::Vertex, 4>, 10> BillboardRow(const Vector3& from,
                                                                   const Vector3& to, float width,
                                                                   const Vector3& eye);

}  // namespace saver::world
