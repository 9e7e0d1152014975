#pragma once
// Drawing the worlds share: the corridor with the visit's door in the
// current look, the doorway seen from a world's side, and screen quads for
// pictures and banners.

#include <array>

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"
#include "saver/world/render_blocks.h"

namespace saver::world {

// The corridor in the current look, the visit's door swung by door_angle.
void DrawCorridorInLook(const CorridorScene& scene, platform::gfx::Device* device,
                        const FrameView& view);
// The approach, door and return phases: the corridor with the door, and
// while the camera walks out of a world (behind the -z wall) the black
// panels round the doorway it walks through.
void DrawDoorPhases(const CorridorScene& scene, platform::gfx::Device* device,
                    const FrameView& view);

// A textured screen quad at (x, y, w, h) in fractions of the viewport, in
// colour, its four corners' v (bottom-left, top-left, bottom-right,
// top-right) as given.
struct ScreenQuad {
  float x = 0, y = 0, w = 1, h = 1;
  std::uint32_t colour = 0xFFFFFFFFu;
  std::array<float, 4> u{0, 0, 1, 1};
  std::array<float, 4> v{1, 0, 1, 0};
};
void DrawScreenQuad(platform::gfx::Device* device, platform::gfx::Surface* texture,
                    const ScreenQuad& quad, RenderBlock block);
// A world's banner across the middle of the screen (x 0.25, y 0.45, 0.5 x
// 0.1), lit in grey.
void DrawBanner(platform::gfx::Device* device, platform::gfx::Surface* texture, float grey);

}  // namespace saver::world
