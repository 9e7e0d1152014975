#pragma once
// Named sets of render states the scene draws in, each applied whole, so a
// drawing step says which block it draws in instead of setting and
// restoring single states by hand. States a block leaves out keep their
// value.

#include <cstdint>
#include <span>

#include "platform/gfx/device.h"

namespace saver::world {

enum class RenderBlock {
  // Solid geometry: depth test and writes on, no blending, backs culled.
  Solid,
  // Light added to the frame (code effects, sparks, beams): both faces,
  // depth tested but not written, no fog.
  AddedLight,
  // Screen quads covering the frame (pictures): no depth, no blending, no
  // fog.
  ScreenOpaque,
  // Screen quads blended by their texture's alpha (noise, banners).
  ScreenAlpha,
  // Screen quads added to the frame.
  ScreenAdded,
  // Camera-facing quads blended by alpha over the world (muzzle flash).
  BillboardAlpha,
};

struct RenderStateValue {
  platform::gfx::RenderState state;
  std::uint32_t value;
};

std::span<const RenderStateValue> RenderBlockStates(RenderBlock block);
void ApplyRenderBlock(platform::gfx::Device* device, RenderBlock block);

// 0xFFRRGGBB with every channel at level (clamped to 0..255).
std::uint32_t GreyColour(float level);
std::uint32_t RgbColour(float r, float g, float b);

}  // namespace saver::world
