#pragma once
// A software rasteriser (Mesa's llvmpipe) builds a shader the first time a
// combination of render states and texture formats is drawn, tens of
// milliseconds each, and the GL backend uploads a texture at its first
// draw. Left to the frame that first needs them, these stall that frame:
// the first look change, the first fade, entering each world. At start-up
// the scene therefore draws the corridor from both ends and its middle,
// looking every way, and every world in every phase, in both looks, once,
// into a one-pixel viewport, so that no visit meets them later.
//
// It draws a copy of the scene with every effect switched on (banners,
// console, fade, sparks, beams, rain, glints), placed without the scene's
// random numbers, so the run that follows is the same as without it; the
// device's state is put back afterwards and the next frame's clear hides
// the one pixel.

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

void WarmUpDrawing(const CorridorScene& scene, platform::gfx::Device* device);

}  // namespace saver::world
