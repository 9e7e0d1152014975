/*
 * Moves, arms and draws the full-screen fade: StepFade walks alpha towards 255 or 0, and DrawFade
 * blends the frame towards the fade's colour on a per-frame copy of the quad, in a darken pass and
 * then an add pass.
 */
#include "saver/world/fade.h"

#include <algorithm>

#include "saver/world/render_blocks.h"

namespace saver::world {

namespace gfx = platform::gfx;

// Example: a rate of 0.5 over 16 ms moves alpha by 8. The clamp holds alpha at 0 or 255 once it
// gets there, so a finished fade stays put.
void StepFade(FadeOverlay& fade, float t_ms) {
  const float step = t_ms * fade.rate;
  fade.alpha = std::clamp(fade.rising ? fade.alpha + step : fade.alpha - step, 0.0f, 255.0f);
}

void ArmFade(FadeOverlay& fade, std::uint8_t r, std::uint8_t g, std::uint8_t b, float alpha,
             float rate, bool rising) {
  fade.colour = {r, g, b};
  fade.alpha = alpha;
  fade.rate = rate;
  fade.rising = rising ? 1 : 0;
}

bool FadeIsClear(const FadeOverlay& fade) { return fade.alpha <= 0.0f; }

void InitFadeQuad(FadeOverlay& fade) { engine::InitQuad(fade.quad); }

namespace {

void SetQuadColour(engine::OverlayQuad& quad, std::uint32_t colour) {
  for (auto& v : quad.v) v.color = colour;
}

}  // namespace

// Nothing is drawn at alpha 0. The quad is copied because fade is const and the copy must be
// fitted to whatever viewport is in force now.
void DrawFade(const FadeOverlay& fade, gfx::Device* device) {
  if (!device || fade.alpha <= 0.0f) return;
  gfx::Viewport viewport;
  device->GetViewport(&viewport);
  auto quad = fade.quad;  // placed on this frame's viewport
  engine::SetQuadRect(quad, viewport, 0.0f, 0.0f, 1.0f, 1.0f);
  const float a = fade.alpha / 255.0f;

  // The depth test is off so the quad covers everything already drawn; it is switched back on
  // after both passes.
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetTexture(0, fade.texture.get());

  // Darken: frame x (1 - a).
  SetQuadColour(quad, GreyColour(a * 255.0f));
  // ZERO / INVSRCCOLOR gives frame x (1 - grey). At alpha 128, a is about 0.5, so a frame value of
  // 200 becomes about 100.
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ZERO);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_INVSRCCOLOR);
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_TLVERTEX, quad.v.data(), 4, 0);

  // Add colour x a; the quad is opaque, so "source alpha" keeps the
  // darkened frame whole.
  const auto r = static_cast<std::uint32_t>(fade.colour[0] * a);
  const auto g = static_cast<std::uint32_t>(fade.colour[1] * a);
  const auto b = static_cast<std::uint32_t>(fade.colour[2] * a);
  SetQuadColour(quad, 0xFF000000u | (r << 16) | (g << 8) | b);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_SRCALPHA);
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_TLVERTEX, quad.v.data(), 4, 0);

  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE);
}

}  // namespace saver::world
