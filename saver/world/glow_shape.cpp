#include "saver/world/glow_shape.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace saver::world {

namespace gfx = platform::gfx;

float GlowReach(const gfx::Surface& texture, float light) {
  const std::uint32_t w = texture.width(), h = texture.height();
  if (w == 0 || h == 0) return 0.0f;
  if (light <= 0.0f) return 0.0f;
  // A texel shows once value / 255 * light reaches half of 1 / 255.
  const float shows_from = 0.5f / light;
  float reach = 0.0f;
  bool any = false;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t rgb = texture.ReadRgb(x, y);
      const auto brightest = static_cast<float>(
          std::max({(rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu}));
      if (brightest < shows_from) continue;
      any = true;
      // The texel's far corner, one texel further for the filter.
      const float u = (std::fabs(static_cast<float>(x) + 0.5f - w / 2.0f) + 1.5f) * 2.0f / w;
      const float v = (std::fabs(static_cast<float>(y) + 0.5f - h / 2.0f) + 1.5f) * 2.0f / h;
      reach = std::max(reach, u + v);
    }
  }
  return any ? std::min(reach, 2.0f) : 0.0f;
}

float GlowReaches::Reach(const gfx::Surface* texture, float light) {
  if (!texture) return 2.0f;  // an empty stage samples white everywhere
  Entry& entry = by_serial_[texture->serial()];
  if (entry.version != texture->version() || entry.light != light) {
    entry.version = texture->version();
    entry.light = light;
    entry.reach = GlowReach(*texture, light);
  }
  return entry.reach;
}

void AppendGlowBillboard(std::vector<gfx::Vertex>& out, const gfx::Matrix& view,
                         const gfx::Vector3& centre, float size, float reach) {
  const gfx::Vector3 right{view._11, view._21, view._31};
  const gfx::Vector3 up{view._12, view._22, view._32};
  const gfx::Vector3 normal{-view._13, -view._23, -view._33};
  // (u, v) run -1..1 across the square, v upwards.
  auto vertex = [&](float u, float v) {
    const float half = size / 2.0f;
    return gfx::Vertex{centre.x + (right.x * u + up.x * v) * half,
                       centre.y + (right.y * u + up.y * v) * half,
                       centre.z + (right.z * u + up.z * v) * half,
                       normal.x, normal.y, normal.z,
                       (u + 1.0f) / 2.0f, (1.0f - v) / 2.0f};
  };
  auto quad = [&](gfx::Vertex a, gfx::Vertex b, gfx::Vertex c, gfx::Vertex d) {
    // a b on the bottom edge left to right, c d above them; clockwise
    // seen from the camera.
    out.insert(out.end(), {a, c, b, b, c, d});
  };
  if (reach >= 2.0f) {
    quad(vertex(-1, -1), vertex(1, -1), vertex(-1, 1), vertex(1, 1));
    return;
  }
  // An octagon: the square with its corners cut, as a middle band and a
  // trapezoid above and below it. Below 1 the band closes to a diamond.
  const float c = std::max(reach, 0.0f);
  const float band = std::max(c - 1.0f, 0.0f);     // half height of the full-width band
  const float edge = std::min(c, 1.0f);            // half width at the band's edge
  const float tip = std::max(c - 1.0f, 0.0f);      // half width at the top and bottom
  const float top = std::min(c, 1.0f);             // height of the top edge
  if (band > 0.0f) quad(vertex(-edge, -band), vertex(edge, -band), vertex(-edge, band), vertex(edge, band));
  quad(vertex(-edge, band), vertex(edge, band), vertex(-tip, top), vertex(tip, top));
  quad(vertex(-tip, -top), vertex(tip, -top), vertex(-edge, -band), vertex(edge, -band));
}

}  // namespace saver::world
