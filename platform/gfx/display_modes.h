#pragma once
// The mode list every backend offers: the desktop's own size plus the common
// smaller sizes from 640 x 480 up to it, each in 16 and 32 bits (a run in a
// mode renders off-screen at its size and is scaled to the window).

#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"

namespace platform::gfx {

SurfaceDesc MakeDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bit_count,
                            std::uint32_t refresh_rate);
std::vector<SurfaceDesc> StandardDisplayModes(std::uint32_t desktop_width,
                                              std::uint32_t desktop_height,
                                              std::uint32_t refresh_rate);

}  // namespace platform::gfx
