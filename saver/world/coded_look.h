#pragma once
// The coded look as the frame cycle sees it: the animated code texture
// (its streams stepped on the slow tick and repainted after it), the
// corridor drawn with it, and the slow-tick steps of the worlds' code
// effects. Everything lives in the scene's own effects.

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

// The code texture's size by texture quality: 256 x 256 in 16-pixel cells
// with 3 levels, else 128 x 128 in 8-pixel cells with 2 levels.
CodeTextureSize CodeTextureSizeFor(bool high_quality);

// Creates the scene's code texture on the device (mip-mapped, cleared).
// Called by the renderer while it loads the textures.
void CreateCodeTexture(CorridorScene& scene, platform::gfx::Device* device);
void ReleaseCodeTexture(CorridorScene& scene);

// Spawns the code texture's streams if they are not yet. The update does
// it when the coded look first shows, so that a run which never shows it
// draws no random numbers for them, and so that drawing never does. They
// outlive the texture: a device rebuilt later picks them up where they were.
void EnsureCodeStreams(CorridorScene& scene);

// Slow-tick animation of the code texture's streams (t = accumulator x
// 0.06) and of the code rain and light beams (t = accumulator x 0.04).
void AdvanceCodeStreams(CorridorScene& scene, float t);
void AdvanceRainAndBeams(CorridorScene& scene, float t);
// Repaints the code texture from its streams.
void RedrawCodeCells(CorridorScene& scene);

// State 0's renderer in the coded look.
void RenderCodedCorridor(const CorridorScene& scene, platform::gfx::Device* device,
                         const FrameView& view);

}  // namespace saver::world
