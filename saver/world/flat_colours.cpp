/*
 * Works out each texture's mean colour and keeps it per texture serial, working it out again only
 * when the texture's version changes.
 */
#include "saver/world/flat_colours.h"

namespace saver::world {

namespace gfx = platform::gfx;

gfx::ColorValue FlatColours::Mean(const gfx::Surface* texture) {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {1, 1, 1, 1};
  Entry& entry = by_serial_[texture->serial()];
  if (entry.version == texture->version()) return entry.mean;
  double sum[3] = {0, 0, 0};
  for (std::uint32_t y = 0; y < texture->height(); ++y) {
    for (std::uint32_t x = 0; x < texture->width(); ++x) {
      const std::uint32_t rgb = texture->ReadRgb(x, y);
      sum[0] += (rgb >> 16) & 0xFF;
      sum[1] += (rgb >> 8) & 0xFF;
      sum[2] += rgb & 0xFF;
    }
  }
  // Means come out in 0..1. A 2 x 2 texture of 0x808080 sums 512 per channel, and 512 x 1 / (255 x
  // 4) is about 0.502.
  const double scale = 1.0 / (255.0 * texture->width() * texture->height());
  entry.version = texture->version();
  entry.mean = {static_cast<float>(sum[0] * scale), static_cast<float>(sum[1] * scale),
                static_cast<float>(sum[2] * scale), 1.0f};
  return entry.mean;
}

}  // namespace saver::world
