#pragma once
// The render states the code effects draw in: their light is added to the
// frame, both faces of their quads show, and they leave the depth buffer as
// it was so that they do not hide one another.

#include "platform/gfx/device.h"

namespace saver::world {

void BeginAddedLight(platform::gfx::Device* device);
// Back to opaque drawing with depth writes and back faces culled.
void EndAddedLight(platform::gfx::Device* device);

}  // namespace saver::world
