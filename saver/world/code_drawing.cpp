#include "saver/world/code_drawing.h"

#include "platform/gfx/matrix.h"

namespace saver::world {

namespace gfx = platform::gfx;

void BeginAddedLight(gfx::Device* device) {
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
}

void EndAddedLight(gfx::Device* device) {
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
}

}  // namespace saver::world
