#pragma once
// The full-screen fade: the frame is blended towards the fade's colour by
// alpha / 255 after the world has been drawn.

#include <cstdint>

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

// Adds (rising) or subtracts t_ms x rate, clamped to 0..255.
void StepFade(FadeOverlay& fade, float t_ms);
// Sets colour, alpha, rate and direction in one go.
void ArmFade(FadeOverlay& fade, std::uint8_t r, std::uint8_t g, std::uint8_t b, float alpha,
             float rate, bool rising);
bool FadeIsClear(const FadeOverlay& fade);

// Places the fade's quad over the whole viewport (at construction).
void InitFadeQuad(FadeOverlay& fade);
// frame x (1 - a) + colour x a in two passes (darken, then add), a =
// alpha / 255. Leaves the depth test on and alpha blending on.
void DrawFade(const FadeOverlay& fade, platform::gfx::Device* device);

}  // namespace saver::world
