#pragma once
// The coded look as the frame cycle sees it: the animated code texture
// (its streams stepped on the slow tick and repainted after it), the
// corridor drawn with it, and the slow-tick steps of the worlds' code
// effects.

#include "platform/gfx/device.h"
#include "saver/world/code_beams.h"
#include "saver/world/code_rain.h"
#include "saver/world/code_sparks.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

// The code texture's size by texture quality: 256 x 256 in 16-pixel cells
// with 3 levels, else 128 x 128 in 8-pixel cells with 2 levels.
CodeTextureSize CodeTextureSizeFor(bool high_quality);

// Creates the code texture on the device (mip-mapped, cleared). Called by
// the renderer while it loads the textures.
void CreateCodeTexture(platform::gfx::Device* device);
void ReleaseCodeTexture();
platform::gfx::Surface* CodeTexture();

// Slow-tick animation of the code texture's streams (t = accumulator x
// 0.06) and of the code rain and light beams (t = accumulator x 0.04).
void AdvanceCodeStreams(CorridorScene& scene, float t);
void AdvanceRainAndBeams(CorridorScene& scene, float t);
// Repaints the code texture from its streams.
void RedrawCodeCells(CorridorScene& scene, platform::gfx::Device* device);

// The worlds' code effects, one set for the process: the rain and its box
// and the beams of the coded world, the sparks of the world with errors.
// The rain runs once it has streams (InitCodeRain) and the beams while any
// is alive; the slow tick steps both.
struct CodeEffects {
  CodeRain rain;
  CodeBox box;
  LightBeams beams;
  Sparks sparks;
};
CodeEffects& Effects();

// State 0's renderer in the coded look.
void RenderCodedCorridor(CorridorScene& scene, platform::gfx::Device* device);

}  // namespace saver::world
