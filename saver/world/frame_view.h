#pragma once
// What one frame is seen through, worked out once from the scene and handed
// to the renderers, which read neither the device's state nor write into
// the scene for it: the view matrix, the eye and its direction, the fog's
// range and the segments in view.

#include "platform/gfx/matrix.h"
#include "platform/gfx/types.h"
#include "saver/engine/renderer.h"

namespace saver::world {

struct FrameView {
  platform::gfx::Matrix view = platform::gfx::IdentityMatrix();
  platform::gfx::Vector3 eye;
  platform::gfx::Vector3 direction{1.0f, 0.0f, 0.0f};
  float yaw = 0, pitch = 0;
  float fog_start = engine::kFogStart, fog_end = engine::kFogEnd;  // linear fog, in eye depth
  int visible_first = 0, visible_last = 0;
};

}  // namespace saver::world
