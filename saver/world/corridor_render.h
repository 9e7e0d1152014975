#pragma once
// The corridor in its plain look: a pass of everything reflected in the
// floor, the translucent floor over it, then the corridor itself with its
// lamps. Fog closes the view: dark in the reflection, white ahead.

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

void RenderPlainCorridor(const CorridorScene& scene, platform::gfx::Device* device,
                         const FrameView& view);

// Corners of a camera-facing square of the given size around centre, in
// triangle-strip order, from the view matrix's right and up axes.
std::array<platform::gfx::Vertex, 4> Billboard(const CorridorScene& scene,
                                               const platform::gfx::Matrix& view,
                                               const Vector3& centre, float size);

}  // namespace saver::world
