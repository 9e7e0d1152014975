/*
 * Holds the render-state table behind each RenderBlock and writes a block to the device one state
 * at a time. It also packs colours into 0xFFRRGGBB.
 */
#include "saver/world/render_blocks.h"

#include <algorithm>
#include <array>

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

// Solid sets no fog state, so fog keeps whatever the previous block or caller left.
constexpr std::array kSolid = {
    RenderStateValue{gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE},
    RenderStateValue{gfx::D3DRENDERSTATE_ZWRITEENABLE, 1},
    RenderStateValue{gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW},
};
// ONE / ONE adds the source to the frame. Depth writes are off so the light does not block
// geometry drawn after it.
constexpr std::array kAddedLight = {
    RenderStateValue{gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1},
    RenderStateValue{gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE},
    RenderStateValue{gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE},
    RenderStateValue{gfx::D3DRENDERSTATE_ZWRITEENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE},
    RenderStateValue{gfx::D3DRENDERSTATE_FOGENABLE, 0},
};
// Opaque screen quads overwrite the frame, with the depth test off so they cover everything
// regardless of the depth already stored.
constexpr std::array kScreenOpaque = {
    RenderStateValue{gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE},
    RenderStateValue{gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_FOGENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE},
};
// The usual alpha blend: source x alpha + frame x (1 - alpha).
constexpr std::array kScreenAlpha = {
    RenderStateValue{gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE},
    RenderStateValue{gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1},
    RenderStateValue{gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
    RenderStateValue{gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA},
    RenderStateValue{gfx::D3DRENDERSTATE_FOGENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE},
};
constexpr std::array kScreenAdded = {
    RenderStateValue{gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE},
    RenderStateValue{gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1},
    RenderStateValue{gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE},
    RenderStateValue{gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE},
    RenderStateValue{gfx::D3DRENDERSTATE_FOGENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE},
};
// Unlike ScreenAlpha, the frame is kept whole (DESTBLEND ONE), so the flash adds light scaled by
// its alpha. It is depth tested against the world but writes no depth.
constexpr std::array kBillboardAlpha = {
    RenderStateValue{gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE},
    RenderStateValue{gfx::D3DRENDERSTATE_ZWRITEENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1},
    RenderStateValue{gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
    RenderStateValue{gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE},
    RenderStateValue{gfx::D3DRENDERSTATE_FOGENABLE, 0},
    RenderStateValue{gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE},
};

}  // namespace

std::span<const RenderStateValue> RenderBlockStates(RenderBlock block) {
  switch (block) {
    case RenderBlock::Solid: return kSolid;
    case RenderBlock::AddedLight: return kAddedLight;
    case RenderBlock::ScreenOpaque: return kScreenOpaque;
    case RenderBlock::ScreenAlpha: return kScreenAlpha;
    case RenderBlock::ScreenAdded: return kScreenAdded;
    case RenderBlock::BillboardAlpha: return kBillboardAlpha;
  }
  // A value outside the enum gives an empty span, so ApplyRenderBlock then sets nothing.
  return {};
}

void ApplyRenderBlock(gfx::Device* device, RenderBlock block) {
  for (const RenderStateValue& s : RenderBlockStates(block)) device->SetRenderState(s.state, s.value);
}

std::uint32_t RgbColour(float r, float g, float b) {
  // Each channel is clamped and then truncated: RgbColour(300, 128.7, -5) gives 0xFFFF8000.
  auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

std::uint32_t GreyColour(float level) { return RgbColour(level, level, level); }

}  // namespace saver::world
