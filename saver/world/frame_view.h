#pragma once
// What one frame is seen through, worked out once by the update and handed
// to the renderers: the view matrix, the eye and its direction, and the
// segments in view.

#include "platform/gfx/matrix.h"
#include "platform/gfx/types.h"

namespace saver::world {

struct FrameView {
  platform::gfx::Matrix view = platform::gfx::IdentityMatrix();
  platform::gfx::Vector3 eye;
  platform::gfx::Vector3 direction{1.0f, 0.0f, 0.0f};
  float yaw = 0, pitch = 0;
  int visible_first = 0, visible_last = 0;
};

}  // namespace saver::world
