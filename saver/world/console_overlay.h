#pragma once
// The console overlay: fifteen lines of random glyphs, the last one typed a
// character every 0.4 time units; full lines scroll up.

#include "platform/gfx/device.h"
#include "saver/engine/overlay.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/scene_random.h"

namespace saver::world {

// Fills every line with random characters (codes 32 .. 32 + glyph_count - 1)
// of length 12..25; cursor at the start.
void FillConsole(ConsoleOverlay& console, int glyph_count, SceneRandom& random);
// Types with the frame's dt.
void StepConsole(ConsoleOverlay& console, float dt, int glyph_count, SceneRandom& random);
// Lines 0..13 in full and the last one up to the cursor, in the console's
// colour at the given alpha. The blend states are the caller's.
void DrawConsole(const ConsoleOverlay& console, const engine::GlyphFont& font,
                 platform::gfx::Device* device, float alpha);

}  // namespace saver::world
