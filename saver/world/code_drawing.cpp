/*
 * Switches the device to the AddedLight render block with an identity world transform, so callers
 * give world-space vertices, and back to Solid afterwards.
 */
#include "saver/world/code_drawing.h"

#include "platform/gfx/matrix.h"
#include "saver/world/render_blocks.h"

namespace saver::world {

namespace gfx = platform::gfx;

void BeginAddedLight(gfx::Device* device) {
  ApplyRenderBlock(device, RenderBlock::AddedLight);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
}

void EndAddedLight(gfx::Device* device) { ApplyRenderBlock(device, RenderBlock::Solid); }

}  // namespace saver::world
