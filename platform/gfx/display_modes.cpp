/*
 * Builds DirectDraw-style display mode descriptions: the common sizes from the table that fit
 * within the desktop, in table order, each at 16 then 32 bits, with the desktop's own size
 * appended at the end when the table lacks it.
 */
#include "platform/gfx/display_modes.h"

namespace platform::gfx {
namespace {

constexpr std::uint32_t kCommonSizes[][2] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 800},  {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},
    {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
    {2560, 1440}, {2560, 1600}, {3840, 2160}};

}  // namespace

SurfaceDesc MakeDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bit_count,
                            std::uint32_t refresh_rate) {
  SurfaceDesc d;
  d.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  d.width = width;
  d.height = height;
  // Any bit count other than 16 takes the X8R8G8B8 layout, and bit_count then records the count as
  // passed.
  d.format = bit_count == 16 ? FormatR5G6B5() : FormatX8R8G8B8();
  d.format.bit_count = bit_count;
  d.refresh_rate = refresh_rate;
  return d;
}

std::vector<SurfaceDesc> StandardDisplayModes(std::uint32_t desktop_width,
                                              std::uint32_t desktop_height,
                                              std::uint32_t refresh_rate) {
  std::vector<SurfaceDesc> modes;
  bool desktop_listed = false;
  for (const auto& s : kCommonSizes) {
    // Both sides must fit: a 1366 x 768 desktop drops 1152 x 864 (864 > 768) but keeps 1280 x 720.
    if (s[0] > desktop_width || s[1] > desktop_height) continue;
    desktop_listed |= s[0] == desktop_width && s[1] == desktop_height;
    modes.push_back(MakeDisplayMode(s[0], s[1], 16, refresh_rate));
    modes.push_back(MakeDisplayMode(s[0], s[1], 32, refresh_rate));
  }
  // A 1920 x 1080 desktop is already in the table and is not added twice; a 1360 x 768 desktop is
  // not, so it comes last.
  if (!desktop_listed) {
    modes.push_back(MakeDisplayMode(desktop_width, desktop_height, 16, refresh_rate));
    modes.push_back(MakeDisplayMode(desktop_width, desktop_height, 32, refresh_rate));
  }
  return modes;
}

}  // namespace platform::gfx
