#include "tools/assetgen/corridor_view.h"

#include <cmath>

#include "tools/assetgen/raster.h"

namespace assetgen {

Image CorridorView(int width, int height) {
  constexpr int kScale = 3;
  const double W = width * kScale, H = height * kScale;
  Image img(static_cast<int>(W), static_cast<int>(H), Rgb(250, 250, 246));
  const double cx = W * 0.5, cy = H * 0.46, f = H * 0.55;
  // Corridor space: walls at x = ±1, floor y = -1.1, ceiling y = 1.3.
  auto P = [&](double x, double y, double z) { return Point{cx + f * x / z, cy - f * y / z}; };
  const double wall = 1.0, floor_y = -1.1, ceil_y = 1.3;
  const double zfar = 14;
  // Far glow.
  FillRect(img, 0, 0, W, H, Rgb(252, 252, 250));
  // Draw from far to near, segment by segment.
  for (int s = 13; s >= 0; --s) {
    const double z0 = 0.6 + s * 1.0, z1 = z0 + 1.0;
    const double fog = std::min(1.0, (z0 - 0.6) / zfar);
    auto fogged = [&](Colour c) { return Mix(c, Rgb(255, 255, 252), fog * 0.9); };
    // Floor (polished: a reflection band of the walls), ceiling, walls.
    FillPolygon(img, {P(-wall, floor_y, z0), P(wall, floor_y, z0), P(wall, floor_y, z1), P(-wall, floor_y, z1)},
                fogged(s % 2 ? Rgb(214, 210, 204) : Rgb(224, 220, 214)));
    FillPolygon(img, {P(-wall, ceil_y, z0), P(wall, ceil_y, z0), P(wall, ceil_y, z1), P(-wall, ceil_y, z1)},
                fogged(Rgb(236, 236, 232)));
    for (double side : {-1.0, 1.0}) {
      FillPolygon(img, {P(side * wall, floor_y, z0), P(side * wall, ceil_y, z0), P(side * wall, ceil_y, z1),
                        P(side * wall, floor_y, z1)},
                  fogged(side < 0 ? Rgb(228, 224, 214) : Rgb(236, 232, 222)));
      // Door in the middle of the segment.
      const double d0 = z0 + 0.3, d1 = z0 + 0.7;
      FillPolygon(img, {P(side * wall, floor_y, d0), P(side * wall, 0.55, d0), P(side * wall, 0.55, d1),
                        P(side * wall, floor_y, d1)},
                  fogged(Rgb(184, 140, 94)));
      const Point k = P(side * wall, -0.2, d0 + 0.06);
      const double knob = f * 0.03 / (d0 + 0.06);
      FillEllipse(img, k.x, k.y, knob, knob, fogged(Rgb(150, 150, 158)));
      // Joint line.
      StrokeLine(img, P(side * wall, floor_y, z0), P(side * wall, ceil_y, z0), 3.0 / z0 * kScale,
                 fogged(Rgb(200, 194, 182)));
    }
    // Lamp in the ceiling.
    const Point l = P(0, ceil_y - 0.02, z0 + 0.5);
    AddGlow(img, l.x, l.y, f * 0.35 / (z0 + 0.5), Rgb(255, 240, 210), 0.35 * (1 - fog * 0.8), 2.0);
    FillEllipse(img, l.x, l.y, f * 0.16 / (z0 + 0.5), f * 0.05 / (z0 + 0.5), Rgb(255, 252, 240));
  }
  // White glow at the far end.
  AddGlow(img, cx, cy, H * 0.25, Rgb(255, 255, 255), 0.45, 2.0);
  img.Clamp();
  return img.Downsample(kScale);
}

}  // namespace assetgen
