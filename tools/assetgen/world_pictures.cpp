// The twelve pictures behind the doors: ordinary places painted from
// shapes and noise, 800 × 600.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/mesh.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/rng.h"

namespace assetgen {

namespace {

// Canvas size in pixels; every scene builds an 800 × 600 canvas, and many helpers assume these
// bounds, such as Ridge's sample span, Reflect's clamping and Vignette's centre.
constexpr double W = 800, H = 600;

// Wraps VerticalGradient so scenes can pass a gradient as a Paint; the stops run from row y0 to
// row y1.
Paint Vertical(double y0, double y1, std::vector<Colour> stops) {
  return VerticalGradient(y0, y1, std::move(stops));
}

// Sky with soft clouds between y0 and y1.
void Sky(Canvas& c, double horizon, std::vector<Colour> stops) {
  // Fills two rows past the horizon, so the gradient slightly overlaps whatever is drawn from the
  // horizon row downward.
  c.Rect(0, 0, W, horizon + 2, Vertical(0, horizon, std::move(stops)));
}

// Blends tint over the rows y0..y1 wherever the noise is high enough. stretch widens the noise
// horizontally: the default of 3 gives an x scale of 140, and 4 gives about 187.
void Clouds(Canvas& c, double y0, double y1, Colour tint, double amount, std::uint64_t seed,
            double stretch = 3.0) {
  c.ShadeRows(y0, y1, [&](double x, double y, Colour old) {
    const double n = Fbm(x / (140 * stretch / 3), y / 45, seed, 5);
    // Fades clouds out at both band edges. Full strength is reached 35% of the band height in from
    // either edge. For a band from 10 to 220 that distance is 73.5 rows, so at y = 40 edge is 30 /
    // 73.5 ≈ 0.41.
    const double edge = std::min(1.0, std::min(y - y0, y1 - y) / ((y1 - y0) * 0.35));
    // Noise below 0.52 leaves the sky untouched. The weight then rises steeply and saturates at 1
    // once n reaches about 0.83, before the edge fade and amount scale it down.
    const double v = std::clamp((n - 0.52) * 3.2, 0.0, 1.0) * edge * amount;
    return Mix(old, tint, v);
  });
}

// A mountain or hill silhouette: the outline follows fractal noise.
std::vector<Point> Ridge(double base, double height, double roughness, std::uint64_t seed,
                         double bottom = H) {
  // Builds a closed polygon: 201 samples across the full width, then the two bottom corners, so
  // Poly fills everything under the outline.
  std::vector<Point> pts;
  for (int i = 0; i <= 200; ++i) {
    const double x = W * i / 200.0;
    // roughness divides the noise wavelength: roughness 2.2 samples noise at x / 118, so larger
    // values give more peaks across the width.
    const double n = Fbm(x / (260 / roughness), 0.5, seed, 6, 0.5);
    // The noise lifts the outline above base, by at most height times the noise value, never below
    // it if the noise is non-negative.
    pts.push_back({x, base - height * n});
  }
  pts.push_back({W, bottom});
  pts.push_back({0, bottom});
  return pts;
}

// Water below the horizon reflecting what is above it, with ripples.
void Reflect(Canvas& c, double horizon, double y1, Colour tint, double tint_amount,
             std::uint64_t seed) {
  // Rewrites each water pixel from a mirrored pixel above the horizon. The source row sy is always
  // above horizon, so the rows read are never the ones being rewritten. Call this only after
  // everything that should be reflected has been drawn.
  c.ShadeRows(horizon, y1, [&](double x, double y, Colour) {
    const double depth = y - horizon;
    // The horizontal wobble widens with depth: the factor is 2 at the horizon and 10 at 100 rows
    // below it.
    const double ripple = (Fbm(x / 60, y / 3, seed, 3) - 0.5) * (2 + depth * 0.08);
    // Mirrors with slight compression, so the reflection is shorter than the scenery. A row 10
    // below the horizon samples the row 10 above it (10 × 0.9 + 1 = 10), and a row 100 below
    // samples 91 above.
    const double sy = horizon - depth * 0.9 - 1;
    // Clamping keeps the sample inside the canvas even when ripple or depth would reach past an
    // edge.
    const Colour src = c.At(std::clamp(x + ripple, 0.0, W - 1), std::clamp(sy, 0.0, H - 1));
    const double streak = Fbm(x / 200, y / 2.5, seed + 1, 3);
    // The tint grows by up to 0.2 more toward y1, darkening the far end of the water band. Pale
    // streaks add at most 0.15, and only where the streak noise exceeds 0.6.
    return Mix(Mix(src, tint, tint_amount + depth / (y1 - horizon) * 0.2), Scale(tint, 1.2),
               std::clamp((streak - 0.6) * 0.8, 0.0, 0.15));
  });
}

// A fir: stacked tiers with ragged edges, lit from the left.
void Conifer(Canvas& c, double x, double base, double h, Colour col, Rng& rng) {
  // Each tier's half-width at its base is 0.32 h before per-tier shrinking and jitter.
  const double w = h * 0.32;
  // Trunk: 0.04 h wide and 0.12 h tall, in a darker shade of the foliage colour.
  c.Rect(x - h * 0.02, base - h * 0.12, x + h * 0.02, base, Scale(col, 0.6));
  // Each tier's base rises 0.22 h over the one below, and each tier is 0.42 h tall, so they
  // overlap. For h = 100 the lowest tier spans base − 52 to base − 10, and the top tier peaks at
  // base − 118. The loop draws exactly four values from rng, one per tier, and any change here
  // shifts every later random choice in the calling scene.
  for (int tier = 0; tier < 4; ++tier) {
    const double t0 = base - h * 0.1 - tier * h * 0.22;
    // Each tier is 20% narrower than the one below, then jittered ±10%.
    const double tw = w * (1 - tier * 0.2) * rng.Range(0.9, 1.1);
    const double top = t0 - h * 0.42;
    std::vector<Point> pts{{x, top}};
    const int teeth = 5;
    // Walks from the apex down the right slope in five steps. Between teeth it adds an inward
    // notch, at 80% width and slightly lower, which makes the serrated edge.
    for (int k = 1; k <= teeth; ++k) {  // right edge, with notches
      const double t = static_cast<double>(k) / teeth;
      pts.push_back({x + tw * t, top + (t0 - top) * t});
      if (k < teeth) pts.push_back({x + tw * t * 0.8, top + (t0 - top) * t + h * 0.015});
    }
    // Mirrors the right edge back up the left side in reverse order, so the points form one
    // non-crossing outline ending next to the apex.
    for (int k = teeth; k >= 1; --k) {
      const double t = static_cast<double>(k) / teeth;
      if (k < teeth) pts.push_back({x - tw * t * 0.8, top + (t0 - top) * t + h * 0.015});
      pts.push_back({x - tw * t, top + (t0 - top) * t});
    }
    // Splits shading at the trunk axis: the left half gets the brighter mix and the right half the
    // darker scale.
    const Colour lit = Mix(col, Scale(col, 1.5), 0.5), dark = Scale(col, 0.75);
    c.Poly(pts, [=](double px, double) { return px < x ? lit : dark; });
  }
}

// A round leafy tree: a trunk and clusters of dappled, shaded blobs lit
// from the upper left.
void LeafyTree(Canvas& c, double x, double base, double h, Colour leaf, Rng& rng,
               Colour light_dir_tint = {1, 1, 0.85}) {
  // Tapered trunk: 0.09 h wide at the ground and 0.05 h at 0.55 h, where the crown begins.
  c.Poly({{x - h * 0.045, base}, {x + h * 0.045, base}, {x + h * 0.025, base - h * 0.55},
          {x - h * 0.025, base - h * 0.55}},
         Rgb(86, 64, 44));
  // Crown radius; blobs cluster around a centre at base − 0.64 h.
  const double r = h * 0.3;
  // A per-tree noise seed is taken before the blob loop. Including the 48 Range draws that follow,
  // each call advances rng by 49 values.
  const std::uint64_t seed = rng.Next();
  for (int i = 0; i < 16; ++i) {
    // Random polar offset within 0.7 r; vertical offsets are squashed to 80%, so the crown is
    // wider than tall.
    const double a = rng.Range(0, 2 * M_PI), d = rng.Range(0, r * 0.7);
    const double bx = x + std::cos(a) * d, by = base - h * 0.64 + std::sin(a) * d * 0.8;
    const double br = r * rng.Range(0.4, 0.62);
    c.Ellipse(bx, by, br, br * 0.9, [=](double px, double py) {
      // Brightness k rises toward the upper left of each blob. At the blob's top centre (py = by −
      // br) k = 0.5 + 1/2.2 ≈ 0.95, and at its bottom centre it is about 0.05.
      const double k = std::clamp(0.5 + ((bx - px) * 0.4 + (by - py)) / (br * 2.2), 0.0, 1.0);
      // The +1 keeps the noise divisor at least 1, so very small trees do not sample noise at
      // extreme frequencies.
      const double n = Fbm(px / (h * 0.03 + 1), py / (h * 0.03 + 1), seed, 2);
      // Blends from half-brightness leaf up to the leaf colour tinted 18% toward light_dir_tint,
      // dappled by noise of ±0.35.
      return Mix(Scale(leaf, 0.5), Mix(leaf, light_dir_tint, 0.18), std::clamp(k + (n - 0.5) * 0.7, 0.0, 1.0));
    });
  }
}

// Adds per-pixel noise, hashed on a half-pixel grid from seed, so the same seed always gives the
// same grain.
void Grain(Canvas& c, double amount, std::uint64_t seed) {
  c.Shade([&](double x, double y, Colour old) {
    const double n = HashUnit(static_cast<std::int64_t>(x * 2), static_cast<std::int64_t>(y * 2), seed) - 0.5;
    // The same offset goes to all three channels, so grain changes brightness but not hue.
    return Add(old, {n * amount, n * amount, n * amount});
  });
}

// Darkens the corners a little, as a camera lens does.
void Vignette(Canvas& c, double amount) {
  c.Shade([&](double x, double y, Colour old) {
    // dx and dy run from −1 at the left or top edge to +1 at the right or bottom edge.
    const double dx = (x - W / 2) / (W / 2), dy = (y - H / 2) / (H / 2);
    // The squared radius over 2 is 0 at the centre and 1 at the corners. With amount 0.25 the
    // corners are scaled by 0.75, and the midpoint of a side edge by about 1 − 0.25 × 0.5^1.3 ≈
    // 0.90.
    return Scale(old, 1 - amount * std::pow((dx * dx + dy * dy) / 2, 1.3));
  });
}

// Windows on a building face.
void Windows(Canvas& c, double x0, double y0, double x1, double y1, double ww, double wh,
             double gx, double gy, Colour glass, Colour lit, double lit_share, Rng& rng) {
  // Places windows on a grid stepping ww + gx across and wh + gy down, starting one gap in. A
  // window is drawn only if it ends before half a gap from the far edge. For x0 = 130, x1 = 170,
  // ww = gx = 3, windows start at 133, 139, …, 163, giving six per row.
  for (double y = y0 + gy; y + wh < y1 - gy * 0.5; y += wh + gy)
    for (double x = x0 + gx; x + ww < x1 - gx * 0.5; x += ww + gx) {
      // Each window draws one Chance, and unlit ones also draw a Range. The number of rng values
      // used therefore varies with the outcomes.
      const bool on = rng.Chance(lit_share);
      c.Rect(x, y, x + ww, y + wh, on ? lit : Mix(glass, Rgb(255, 255, 255), rng.Range(0, 0.15)));
    }
}

// A simple pinhole camera for the scenes built in perspective: eye at
// height `eye`, looking along +z, horizon at screen row `horizon`.
struct Camera {
  // Defaults, overridden positionally by aggregate initialisation: {1.7, 520, 300} sets eye, focal
  // and horizon and keeps cx at the canvas centre.
  double eye = 1.6, focal = 520, horizon = 310, cx = W / 2;
  Point P(double x, double y, double z) const {
    // Perspective divide by z: points at eye height land on the horizon row, and lower points land
    // below it. With eye 1.7 and focal 520, ground at z = 20 maps to row 300 + 520 × 1.7 / 20 =
    // 344.2. Every caller in this file keeps z at 1.5 or more.
    return {cx + focal * x / z, horizon - focal * (y - eye) / z};
  }
  // Projects four corners in order, so the quad's winding follows the order of the arguments.
  std::vector<Point> Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) const {
    return {P(a.x, a.y, a.z), P(b.x, b.y, b.z), P(c.x, c.y, c.z), P(d.x, d.y, d.z)};
  }
};

// Fades a colour into the haze with distance.
Colour Haze(Colour c, Colour sky, double z, double far) {
  // The haze weight grows linearly to the far distance and is capped at 0.85, so even the most
  // distant objects keep 15% of their own colour. At z = 210 with far = 420 the weight is 0.425.
  return Mix(c, sky, std::clamp(z / far, 0.0, 1.0) * 0.85);
}

// ---------------------------------------------------------------- scenes

Image CityStreet() {
  // The fixed seed makes the picture identical on every run. Adding or removing an rng draw
  // anywhere below changes all later random layout.
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1239);
  const Camera cam{1.7, 520, 300};
  const Colour haze = Rgb(200, 214, 232);
  Sky(c, 302, {Rgb(96, 150, 215), Rgb(150, 190, 235), haze});
  Clouds(c, 10, 220, Rgb(255, 255, 255), 0.85, 3);
  c.Glow(690, 40, 160, Rgb(255, 250, 225), 0.35);
  // The road spans x ±6, pavements run from ±6 to the façade plane at ±9.5, and everything extends
  // from z = 2 to z = 420.
  const double far = 420, street = 6.0, facade = 9.5;

  // Road, pavements and kerbs.
  c.Poly(cam.Quad({-street, 0, 2}, {street, 0, 2}, {street, 0, far}, {-street, 0, far}),
         [&](double x, double y) {
           const double n = Fbm(x / 3, y / 3, 101, 3);
           // d is 0 at row 300, the horizon, and 1 at the bottom. The road shades from a lighter
           // grey in the distance to a darker one near the viewer.
           const double d = std::clamp((y - 300) / 300, 0.0, 1.0);
           return Mix(Mix(Rgb(150, 152, 158), Rgb(92, 94, 100), d), Rgb(70, 72, 78), n * 0.25);
         });
  for (double side : {-1.0, 1.0}) {
    c.Poly(cam.Quad({side * street, 0.15, 2}, {side * facade, 0.15, 2}, {side * facade, 0.15, far},
                    {side * street, 0.15, far}),
           [&](double x, double y) {
             const double d = std::clamp((y - 300) / 300, 0.0, 1.0);
             // Screen-space diagonal seams, one pixel-wide band in every 12, darken the paving by
             // 10%.
             const double tile = std::fmod(std::fabs(x * 0.7 + y * 1.3), 12) < 1 ? 0.9 : 1.0;
             return Scale(Mix(Rgb(205, 200, 192), Rgb(176, 170, 162), d), tile);
           });
    // Kerb face: a vertical strip from height 0 to 0.15 at the street edge, joining the road to
    // the raised pavement.
    c.Poly(cam.Quad({side * street, 0, 2}, {side * street, 0.15, 2}, {side * street, 0.15, far},
                    {side * street, 0, far}),
           Rgb(226, 222, 214));
  }
  // Lane markings and a zebra crossing.
  for (double z = 4; z < far; z += 9)
    c.Poly(cam.Quad({-0.12, 0, z}, {0.12, 0, z}, {0.12, 0, z + 4}, {-0.12, 0, z + 4}),
           Haze(Rgb(240, 238, 228), Rgb(150, 152, 158), z, far));
  // Zebra stripes 0.6 wide on a 1.1 pitch, spanning z 16 to 19 across the road.
  for (double x = -5.5; x < 5.5; x += 1.1)
    c.Poly(cam.Quad({x, 0, 16}, {x + 0.6, 0, 16}, {x + 0.6, 0, 19}, {x, 0, 19}), Rgb(236, 234, 226));

  // Buildings along both sides, drawn from far to near.
  struct Building {
    // side is −1 for left and +1 for right. z0..z1 is the depth span, h the height, and style 1
    // widens the windows.
    double side, z0, z1, h;
    Colour wall;
    int style;
  };
  std::vector<Building> blocks;
  const Colour walls[] = {Rgb(176, 96, 74), Rgb(214, 198, 168), Rgb(190, 180, 170), Rgb(226, 214, 190),
                          Rgb(150, 160, 172), Rgb(200, 150, 110), Rgb(236, 228, 214), Rgb(160, 110, 90)};
  // Each side is filled with consecutive blocks 9 to 22 deep from z = 3 until one passes far, so
  // blocks touch without gaps.
  for (double side : {-1.0, 1.0}) {
    double z = 3;
    while (z < far) {
      const double w = rng.Range(9, 22);
      // Values in a braced list are evaluated left to right, so the height, wall and style draws
      // happen in a fixed order.
      blocks.push_back({side, z, z + w, rng.Range(12, 38), walls[rng.Below(8)], rng.Below(3)});
      z += w;
    }
  }
  // Painter's order: blocks with the largest z0 are drawn first, so nearer blocks cover farther
  // ones on both sides.
  std::sort(blocks.begin(), blocks.end(), [](const Building& a, const Building& b) { return a.z0 > b.z0; });
  for (const Building& b : blocks) {
    // x is the street-facing wall plane; xb is 14 units further out, used for the end wall's
    // depth.
    const double x = b.side * facade, xb = b.side * (facade + 14);
    const double mid = (b.z0 + b.z1) / 2;
    // Left façades keep full brightness and right ones are dimmed to 0.86, so the two sides read
    // as differently lit.
    const Colour face = Haze(Scale(b.wall, b.side < 0 ? 1.0 : 0.86), haze, mid, far);
    // End wall towards the viewer (seen where the nearer building is lower).
    c.Poly(cam.Quad({x, 0, b.z0}, {xb, 0, b.z0}, {xb, b.h, b.z0}, {x, b.h, b.z0}),
           Haze(Scale(b.wall, 0.7), haze, b.z0, far));
    // The façade fills the wall plane from z0 to z1. The noise seed varies with z0, so each block
    // has its own texture.
    c.Poly(cam.Quad({x, 0, b.z0}, {x, 0, b.z1}, {x, b.h, b.z1}, {x, b.h, b.z0}),
           [&](double px, double py) {
             const double n = Fbm(px / 4, py / 4, 103 + static_cast<std::uint64_t>(b.z0), 2);
             return Mix(face, Scale(face, 0.9), n * 0.5);
           });
    // Cornice.
    c.Poly(cam.Quad({x, b.h - 0.6, b.z0}, {x, b.h - 0.6, b.z1}, {x - b.side * 0.4, b.h, b.z1},
                    {x - b.side * 0.4, b.h, b.z0}),
           Haze(Scale(b.wall, 0.75), haze, mid, far));
    // Windows in rows, one floor every 3.2 units.
    const double cols = std::floor((b.z1 - b.z0) / 2.6);
    // Blocks are at least 9 deep, so cols is at least 3 and the pitch divisor is never zero. A
    // 13-deep block gets five columns on a 2.6 pitch.
    const double pitch = (b.z1 - b.z0) / cols;
    // Floors start at 4.5 and repeat every 3.2, while a 2.2-tall window still ends 0.8 below the
    // roof. A 12-high block gets floors at 4.5 and 7.7 only.
    for (double fy = 4.5; fy + 2.2 < b.h - 0.8; fy += 3.2)
      for (int i = 0; i < static_cast<int>(cols); ++i) {
        const double wz = b.z0 + pitch * i + pitch * 0.25, wz1 = wz + pitch * (b.style == 1 ? 0.6 : 0.5);
        // Higher windows reflect more sky: fy / 40 reaches 1 at height 40, above any block height
        // drawn here.
        const double sky_bright = std::clamp((fy / 40), 0.0, 1.0);
        Colour glass = Mix(Rgb(60, 76, 96), Rgb(170, 196, 226), sky_bright * 0.6 + rng.Range(0, 0.3));
        // About 8% of windows are drawn as warm, lit panes instead.
        if (rng.Chance(0.08)) glass = Rgb(230, 220, 190);
        c.Poly(cam.Quad({x, fy, wz}, {x, fy, wz1}, {x, fy + 2.0, wz1}, {x, fy + 2.0, wz}),
               Haze(glass, haze, wz, far));
        // Sill.
        c.Poly(cam.Quad({x, fy - 0.15, wz}, {x, fy - 0.15, wz1}, {x, fy, wz1}, {x, fy, wz}),
               Haze(Rgb(236, 232, 224), haze, wz, far));
      }
    // Shop front with an awning.
    c.Poly(cam.Quad({x, 0.15, b.z0 + 0.5}, {x, 0.15, b.z1 - 0.5}, {x, 2.9, b.z1 - 0.5}, {x, 2.9, b.z0 + 0.5}),
           Haze(Mix(Rgb(50, 56, 64), Rgb(240, 200, 130), rng.Range(0.1, 0.5)), haze, mid, far));
    // The awning slopes down from 3.3 at the wall to 2.8 at 1.4 units out over the pavement.
    const Colour awning = Rgb(60 + rng.Below(170), 50 + rng.Below(110), 40 + rng.Below(90));
    c.Poly(cam.Quad({x, 3.3, b.z0 + 0.5}, {x, 3.3, b.z1 - 0.5}, {x - b.side * 1.4, 2.8, b.z1 - 0.5},
                    {x - b.side * 1.4, 2.8, b.z0 + 0.5}),
           Haze(awning, haze, mid, far));
  }

  // Street furniture from far to near: trees and lamps on the pavements.
  for (double z = 160; z >= 6; z -= 13) {
    for (double side : {-1.0, 1.0}) {
      const double tz = z + (side > 0 ? 6 : 0);
      const Point base = cam.P(side * 7.6, 0.15, tz);
      // Pixels per world unit at this depth: at tz = 20 that is 26, so a 6.5-unit tree is 169
      // pixels tall.
      const double scale = cam.focal / tz;
      if (static_cast<int>(z) % 2 == 0) {
        // Each tree gets its own generator seeded from its position, so trees do not consume the
        // scene's rng.
        Rng tree_rng(static_cast<std::uint64_t>(tz * 10 + side));
        LeafyTree(c, base.x, base.y, 6.5 * scale, Haze(Rgb(70, 120, 60), haze, tz, far), tree_rng);
      } else {
        const Point top = cam.P(side * 7.6, 6.2, tz);
        // Line widths are floored at 0.8 and 0.6 pixels so distant poles do not vanish.
        c.Line(base, top, std::max(0.8, 0.16 * scale), Haze(Rgb(50, 54, 60), haze, tz, far));
        const Point arm = cam.P(side * 6.4, 6.2, tz);
        c.Line(top, arm, std::max(0.6, 0.1 * scale), Haze(Rgb(50, 54, 60), haze, tz, far));
        c.Ellipse(arm.x, arm.y + 0.1 * scale, 0.35 * scale, 0.12 * scale, Haze(Rgb(250, 244, 220), haze, tz, far));
      }
    }
  }
  // A car driving away in the near lane.
  {
    // The car sits in the right lane, 24 units ahead. Its body spans 1.9 units wide from height
    // 0.3 to 1.0, and its cabin narrows to 1.5 units wide at height 1.45, one unit further away.
    const double z = 24, x = 2.6;
    const Point a = cam.P(x - 0.95, 0.3, z), b = cam.P(x + 0.95, 1.0, z), roof = cam.P(x + 0.75, 1.45, z + 1);
    const Point roof0 = cam.P(x - 0.75, 1.45, z + 1);
    // a is the lower-left corner and b the upper-right, so a.y is below b.y on screen and the
    // rectangle runs from b.y down to a.y.
    c.Rect(a.x, b.y, b.x, a.y, Rgb(170, 36, 40));
    c.Poly({{a.x + 2, b.y}, {b.x - 2, b.y}, {roof.x, roof.y}, {roof0.x, roof0.y}}, Rgb(60, 70, 86));
    c.Rect(a.x + 2, b.y + 4, a.x + 9, b.y + 8, Rgb(255, 90, 70));
    c.Rect(b.x - 9, b.y + 4, b.x - 2, b.y + 8, Rgb(255, 90, 70));
    const Point w0 = cam.P(x - 0.8, 0, z), w1 = cam.P(x + 0.8, 0, z);
    // Wheels run from the body's bottom edge down to the ground point under each wheel.
    c.Rect(w0.x - 1, a.y, w0.x + 7, w0.y, Rgb(20, 20, 22));
    c.Rect(w1.x - 7, a.y, w1.x + 1, w1.y, Rgb(20, 20, 22));
  }
  // Grain is applied before Vignette, so the corners darken the grain along with the image.
  Grain(c, 0.015, 9);
  Vignette(c, 0.25);
  return c.Finish();
}

Image Park() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  // Each scene seeds its own Rng, so the pictures do not depend on the order they are generated
  // in.
  Rng rng(1240);
  const double horizon = 300;
  Sky(c, horizon, {Rgb(90, 150, 225), Rgb(150, 195, 240), Rgb(214, 232, 246)});
  Clouds(c, 30, 240, Rgb(255, 255, 255), 0.9, 5, 4);
  // Distant tree line, bluish with haze.
  std::vector<Point> line;
  for (int i = 0; i <= 200; ++i) {
    const double x = W * i / 200.0;
    // The tree line's tops sit 18 to 44 pixels above the horizon, scaled by noise, and the polygon
    // closes 10 pixels below it to overlap the lawn.
    line.push_back({x, horizon - 18 - 26 * Fbm(x / 25, 0.3, 301, 4)});
  }
  line.push_back({W, horizon + 10});
  line.push_back({0, horizon + 10});
  c.Poly(line, [](double x, double y) {
    return Mix(Rgb(96, 132, 110), Rgb(130, 160, 140), Fbm(x / 6, y / 6, 302, 3));
  });
  // Lawn with mown stripes and texture.
  c.Rect(0, horizon, W, H, [&](double x, double y) {
    // d runs from 0 at the horizon to 1 at the bottom edge; it darkens the grass and coarsens its
    // texture toward the viewer.
    const double d = (y - horizon) / (H - horizon);
    Colour g = Mix(Rgb(120, 170, 80), Rgb(84, 150, 56), d);
    // Stripe boundaries fan out from x = 400 at the horizon, since the angle-like ratio divides by
    // the distance below it. The +20 keeps the divisor at least 20.
    const double stripe = std::sin((x - 400) / (y - horizon + 20) * 9) > 0 ? 1.0 : 0.93;
    const double n = Fbm(x / (4 + d * 10), y / (2 + d * 6), 303, 3);
    return Scale(Mix(g, Scale(g, 0.8), n * 0.6), stripe);
  });
  // Pond with reflected sky and a rim.
  c.Ellipse(590, 400, 200, 40, Rgb(120, 150, 100));
  // Water is inset 8 pixels horizontally and 5 vertically from the rim. Its gradient weight (y −
  // 365) / 70 runs 0 to 1 across the ellipse's own height, 365 to 435.
  c.Ellipse(590, 400, 192, 35, [&](double x, double y) {
    const double r = Fbm(x / 40, y / 2, 304, 3);
    return Mix(Mix(Rgb(170, 206, 236), Rgb(90, 140, 190), (y - 365) / 70), Rgb(230, 240, 250),
               std::clamp((r - 0.6) * 2, 0.0, 0.5));
  });
  // A winding gravel path.
  std::vector<Point> left, right;
  // Forty-one samples down the path. Rows follow t², crowding near the horizon for perspective,
  // and the half-width grows from 4 to 154.
  for (int i = 0; i <= 40; ++i) {
    const double t = i / 40.0;
    const double y = horizon + 8 + (H - horizon - 8) * t * t;
    const double cx = 360 + 70 * std::sin(t * 3.2) - 40 * t;
    const double w = 4 + 150 * t * t;
    left.push_back({cx - w, y});
    right.push_back({cx + w, y});
  }
  std::vector<Point> path = left;
  // Left edge top to bottom, then right edge bottom to top, forms one closed outline.
  path.insert(path.end(), right.rbegin(), right.rend());
  c.Poly(path, [&](double x, double y) {
    return Mix(Rgb(222, 204, 166), Rgb(190, 170, 130), Fbm(x / 3, y / 3, 305, 3) * 0.7);
  });
  // Trees: shadows first, then the trees from back to front.
  struct Tree {
    double x, base, h;
  };
  std::vector<Tree> trees;
  // Seven small trees sit just below the horizon; two large foreground trees are added next.
  for (int i = 0; i < 7; ++i) trees.push_back({rng.Range(0, 800), horizon + rng.Range(2, 20), rng.Range(70, 110)});
  trees.push_back({130, 520, 330});
  trees.push_back({720, 560, 300});
  // Sorting by base row draws trees higher on the screen, which are farther away, first.
  std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.base < b.base; });
  for (const Tree& t : trees) {
    // Each tree's shadow is a flat ellipse shifted right of its base, drawn just before that tree.
    c.Ellipse(t.x + t.h * 0.15, t.base, t.h * 0.35, t.h * 0.05, Rgb(40, 80, 30), 0.35);
    LeafyTree(c, t.x, t.base, t.h, Mix(Rgb(60, 126, 50), Rgb(100, 150, 60), rng.Unit() * 0.6), rng);
  }
  // Bench and flower beds.
  c.Ellipse(260, 560, 90, 16, Rgb(90, 70, 50));
  for (int i = 0; i < 140; ++i) {
    // Taking the square root of a uniform value spreads the flowers evenly over the ellipse's area
    // instead of crowding them at its centre.
    const double a = rng.Range(0, 2 * M_PI), r = std::sqrt(rng.Unit());
    const Colour petals[] = {Rgb(230, 60, 70), Rgb(250, 200, 60), Rgb(240, 240, 245), Rgb(200, 90, 200)};
    c.Ellipse(260 + std::cos(a) * 85 * r, 556 + std::sin(a) * 13 * r, 3, 2.4, petals[rng.Below(4)]);
  }
  c.Rect(480, 462, 590, 470, Rgb(140, 96, 62));
  c.Rect(482, 446, 588, 453, Rgb(150, 104, 68));
  c.Rect(486, 470, 491, 492, Rgb(50, 50, 55));
  c.Rect(579, 470, 584, 492, Rgb(50, 50, 55));
  Grain(c, 0.015, 10);
  Vignette(c, 0.2);
  return c.Finish();
}

// A palm frond: a curved midrib with leaflets hanging from both sides.
void Frond(Canvas& c, Point base, double angle, double length, double droop, Colour col) {
  // The midrib is built from 14 segments. The droop term grows with t², so the frond bends more
  // toward its tip.
  Point prev = base;
  for (int s = 1; s <= 14; ++s) {
    const double t = s / 14.0;
    const Point p{base.x + std::cos(angle) * length * t, base.y + std::sin(angle) * length * t + droop * t * t};
    // The rib tapers from 2.8 pixels wide at the base to 0.6 at the tip.
    c.Line(prev, p, 2.2 * (1 - t) + 0.6, Scale(col, 0.7));
    // Leaflets are longest mid-frond, where sin(tπ) peaks, and at least 4 pixels at both ends.
    const double leaf = length * 0.32 * std::sin(t * M_PI) + 4;
    for (double side : {-1.0, 1.0}) {
      const double a = angle + side * 1.2 + 0.5;  // leaflets hang down and out
      const Point tip{p.x + std::cos(a) * leaf, p.y + std::sin(a) * leaf * 0.9 + leaf * 0.35};
      // Each segment gets a triangle on both sides. The side > 0 leaflets take the full colour and
      // the others a half-darkened one.
      c.Poly({prev, p, tip}, Mix(col, Scale(col, 0.7), side > 0 ? 0.0 : 0.5));
    }
    prev = p;
  }
}

Image Beach() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1241);
  const double horizon = 285;
  Sky(c, horizon, {Rgb(52, 120, 206), Rgb(120, 180, 236), Rgb(206, 230, 246)});
  Clouds(c, 150, 270, Rgb(255, 255, 255), 0.9, 7, 5);
  Clouds(c, 20, 120, Rgb(255, 255, 255), 0.5, 8, 6);
  c.Glow(560, 70, 120, Rgb(255, 252, 230), 0.8);
  // A broad soft halo first, then a small bright core at the same centre for the sun disc.
  c.Glow(560, 70, 26, Rgb(255, 255, 250), 1.0, 1.0);
  // A green headland on the left, hazy.
  c.Poly({{0, horizon + 1}, {0, 236}, {60, 228}, {130, 240}, {210, 262}, {260, horizon + 1}},
         [&](double x, double y) {
           return Mix(Rgb(96, 140, 120), Rgb(150, 180, 180), Fbm(x / 12, y / 12, 211, 3) * 0.5 + 0.2);
         });
  // Sea: deep blue far, turquoise near, wave lines, sun glitter.
  c.Rect(0, horizon, W, 470, [&](double x, double y) {
    // d is 0 at the horizon and 1 at row 470. The power 1.4 keeps the deep blue longer before it
    // turns turquoise near the shore.
    const double d = (y - horizon) / (470 - horizon);
    Colour col = Mix(Rgb(30, 86, 150), Rgb(40, 170, 180), std::pow(d, 1.4));
    // The wave noise stretches horizontally and vertically with d, so waves look larger nearer the
    // viewer.
    const double wave = Fbm(x / (30 + d * 80), (y - horizon) / (1.5 + d * 8), 212, 3);
    col = Mix(col, Rgb(230, 246, 250), std::clamp((wave - 0.66) * 3.0, 0.0, 0.7));
    // Glitter needs three things at once: a Gaussian band around the sun's x = 560 that widens
    // toward the shore, a sparse hash that passes only its top tenth, and a high wave value.
    const double glitter = std::exp(-std::pow((x - 560) / (40 + d * 120), 2)) *
                           std::clamp((HashUnit(static_cast<int>(x / 3), static_cast<int>(y), 213) - 0.9) * 10, 0.0, 1.0) *
                           std::clamp((wave - 0.45) * 4, 0.0, 1.0);
    // Glitter weakens by up to 70% toward the near water.
    return Add(col, Scale(Rgb(255, 250, 220), glitter * (1 - d * 0.7)));
  });
  // Shoreline: foam, wet sand, dry sand.
  std::vector<Point> shore;
  for (int i = 0; i <= 160; ++i) {
    const double x = W * i / 160.0;
    // The shoreline baseline is row 430, plus a slow sine, plus noise, plus a tilt that lowers it
    // 32 pixels from left to right.
    shore.push_back({x, 430 + 14 * std::sin(x / 90) + 18 * (Fbm(x / 60, 0.5, 214, 3) - 0.5) + x * 0.04});
  }
  // Copies a line shifted by dy and closes it through the bottom corners, so one outline yields
  // filled regions at several offsets.
  auto below = [&](const std::vector<Point>& line, double dy) {
    std::vector<Point> pts;
    for (const auto& p : line) pts.push_back({p.x, p.y + dy});
    pts.push_back({W, H});
    pts.push_back({0, H});
    return pts;
  };
  // Layering order matters. Foam starts 6 pixels above the line, wet sand covers it from the line
  // down, and dry sand covers the wet sand from 22 pixels lower, leaving visible bands between
  // them.
  c.Poly(below(shore, -6), Rgb(236, 246, 246));
  c.Poly(below(shore, 0), [&](double x, double y) {
    return Mix(Rgb(196, 170, 126), Rgb(176, 150, 110), Fbm(x / 20, y / 4, 215, 2) * 0.5);
  });
  c.Poly(below(shore, 22), [&](double x, double y) {
    const double n = Fbm(x / 14, y / 5, 216, 4);
    const double ripple = 0.5 + 0.5 * std::sin(y * 0.9 + x * 0.08 + n * 6);
    const double d = std::clamp((y - 450) / 150, 0.0, 1.0);
    return Mix(Mix(Rgb(240, 222, 182), Rgb(226, 200, 156), d), Rgb(212, 188, 146), ripple * 0.25 + n * 0.2);
  });
  // Foam strokes along each consecutive pair of shore points; i + 1 < size stops at the last pair.
  for (std::size_t i = 0; i + 1 < shore.size(); ++i) c.Line(shore[i], shore[i + 1], 2.5, Rgb(250, 252, 250), 0.8);
  // Umbrella and towel.
  c.Poly({{452, 520}, {560, 510}, {574, 540}, {462, 552}}, Rgb(230, 90, 70));
  c.Poly({{470, 518}, {490, 516}, {504, 547}, {484, 549}}, Rgb(250, 240, 230));
  c.Line({508, 470}, {520, 535}, 3, Rgb(240, 240, 236));
  c.Poly({{440, 470}, {508, 430}, {580, 468}, {550, 474}, {508, 466}, {470, 476}}, Rgb(40, 120, 200));
  c.Poly({{470, 476}, {508, 466}, {508, 430}}, Rgb(250, 250, 246));
  c.Poly({{508, 466}, {550, 474}, {508, 430}}, Rgb(230, 80, 60));
  c.Ellipse(520, 548, 40, 6, Rgb(150, 130, 100), 0.35);
  // A palm leaning in from the right.
  Point p{760, 600};
  // The trunk is built from 26 segments curving left and up. t stops at 25/26, so the crown point
  // p ends near (620.6, 282.7), not at t = 1. Alternate segments use two browns to ring the bark.
  for (int i = 0; i < 26; ++i) {
    const double t = i / 26.0;
    const Point q{760 - 130 * t * t - 20 * t, 600 - 330 * t};
    c.Line(p, q, 20 - 9 * t, (i % 2) ? Rgb(126, 96, 66) : Rgb(108, 82, 56));
    p = q;
  }
  const Colour leaf = Rgb(46, 120, 52);
  for (int f = 0; f < 9; ++f) {
    // Nine fronds fan about straight up (−π/2) in 0.45-radian steps, reaching ±1.8 radians either
    // side, with small jitter.
    const double a = -M_PI / 2 + (f - 4) * 0.45 + rng.Range(-0.1, 0.1);
    Frond(c, p, a, rng.Range(110, 160), rng.Range(50, 90), Mix(leaf, Rgb(90, 160, 60), rng.Unit() * 0.5));
  }
  c.Ellipse(p.x, p.y + 4, 10, 8, Rgb(90, 70, 40));
  c.Ellipse(640, 585, 110, 10, Rgb(150, 130, 100), 0.25);  // its shadow
  Grain(c, 0.015, 11);
  return c.Finish();
}

// Rock with snow above a ragged line: ridged noise gives gullies and
// ribs, lighter towards the peaks.
Paint RockAndSnow(double snow_line, Colour rock, Colour shade, std::uint64_t seed) {
  // Returns a Paint capturing its arguments by value, so it stays usable after RockAndSnow
  // returns.
  return [=](double x, double y) {
    // Warps x by up to 40 pixels with low-frequency noise so the ribs wander instead of running
    // straight down.
    const double warp = Fbm(x / 60, y / 60, seed + 3, 3) * 40;
    // Ridged noise: 1 where the noise equals 0.5, falling to 0 at 0 or 1, which forms narrow
    // crests (ribs) between gullies.
    const double ribs = 1 - std::fabs(2 * Fbm((x + warp) / 16, y / 70, seed, 4) - 1);
    const double fine = Fbm(x / 4, y / 4, seed + 5, 2);
    // Rock lightens toward the peaks: full at 80 rows above snow_line, none at 120 rows below it.
    const double height_light = std::clamp((snow_line + 120 - y) / 200, 0.0, 1.0);
    Colour c = Mix(shade, rock, std::clamp(ribs * 0.9 + height_light * 0.3 + (fine - 0.5) * 0.3, 0.0, 1.0));
    // Snow cover depends on height and ribs. At the snow line, a mid rib (0.5) has no snow while a
    // strong rib (0.95) has about 0.99; 14 rows higher even a mid rib is fully covered. Ribs thus
    // carry snow below the line and gullies stay bare above it.
    const double snow = std::clamp((snow_line - y) / 14 + (ribs - 0.5) * 2.2, 0.0, 1.0);
    // Snow is bluish in hollows and white on the ribs.
    const Colour snow_col = Mix(Rgb(176, 190, 222), Rgb(252, 252, 255), std::clamp(ribs * 1.3 - 0.1, 0.0, 1.0));
    return Mix(c, snow_col, snow);
  };
}

Image Mountains() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1242);
  const double lake = 395;
  Sky(c, lake, {Rgb(60, 110, 196), Rgb(140, 180, 230), Rgb(214, 228, 244)});
  Clouds(c, 30, 170, Rgb(255, 255, 255), 0.7, 13, 4);
  // Painted back to front: the highest range, then a lower rocky one, then green hills two rows
  // lower, each covering the base of the one before.
  c.Poly(Ridge(lake, 270, 2.2, 21), RockAndSnow(250, Rgb(150, 150, 170), Rgb(84, 90, 116), 221));
  c.Poly(Ridge(lake, 150, 2.8, 23), RockAndSnow(272, Rgb(120, 118, 120), Rgb(70, 72, 84), 222));
  c.Poly(Ridge(lake + 2, 70, 2.0, 22), [](double x, double y) {
    return Mix(Rgb(44, 84, 60), Rgb(70, 110, 70), Fbm(x / 8, y / 8, 223, 3));
  });
  // Ninety small firs line the lake edge. Each Conifer call takes four more rng values after the
  // position, base, height and colour draws.
  for (int i = 0; i < 90; ++i)
    Conifer(c, rng.Range(-10, 810), lake + 1 + rng.Range(0, 4), rng.Range(14, 34),
            Mix(Rgb(26, 62, 42), Rgb(50, 90, 60), rng.Unit()), rng);
  // The reflection starts three rows below the lake line and reads the ranges and trees above it.
  Reflect(c, lake + 3, 520, Rgb(40, 80, 110), 0.3, 31);
  // Meadow shore in front with a few large pines.
  std::vector<Point> shore;
  for (int i = 0; i <= 100; ++i) {
    const double x = W * i / 100.0;
    // The shore runs near row 505 raised by noise. Right of x = 500 it drops 0.12 pixels per
    // pixel, reaching 36 lower at the right edge.
    shore.push_back({x, 505 - 30 * Fbm(x / 80, 0.2, 224, 3) + (x > 500 ? (x - 500) * 0.12 : 0)});
  }
  shore.push_back({W, H});
  shore.push_back({0, H});
  c.Poly(shore, [](double x, double y) {
    const double n = Fbm(x / 5, y / 3, 225, 3);
    return Mix(Mix(Rgb(120, 150, 70), Rgb(90, 120, 50), (y - 480) / 120), Rgb(160, 170, 80), n * 0.4);
  });
  for (int i = 0; i < 5; ++i) {
    // Three big pines go on the left and two on the right. Their bases are at or below the bottom
    // edge, so their trunks are cropped.
    const double x = i < 3 ? rng.Range(0, 200) : rng.Range(640, 800);
    Conifer(c, x, 600 + rng.Range(0, 20), rng.Range(200, 300), Rgb(24, 56, 34), rng);
  }
  Grain(c, 0.015, 12);
  Vignette(c, 0.2);
  return c.Finish();
}

Image Office() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1243);
  const double floor_y = 410;
  // Back wall, lit from the window.
  c.Rect(0, 0, W, floor_y, [](double x, double y) {
    // A Gaussian of brightness centred under the window adds up to 0.12, fading toward the sides.
    const double light = std::exp(-std::pow((x - 400) / 420, 2)) * 0.12;
    return Add(Mix(Rgb(226, 222, 212), Rgb(206, 200, 188), y / 410), {light, light, light * 0.9});
  });
  // Window with a skyline and a sill.
  c.Rect(130, 50, 670, 300, Vertical(50, 300, {Rgb(120, 172, 228), Rgb(206, 226, 244)}));
  Clouds(c, 55, 180, Rgb(255, 255, 255), 0.6, 311, 3);
  // Layer 0 (taller, paler) is drawn first and layer 1 (shorter, darker) in front. Buildings step
  // right by their width plus a 2–12 gap until x passes 670.
  for (int layer = 0; layer < 2; ++layer)
    for (double x = 130; x < 670;) {
      const double w = rng.Range(28, 52), h = rng.Range(50, layer ? 140 : 210);
      const Colour body = layer ? Rgb(130, 150, 176) : Rgb(166, 180, 200);
      c.Rect(x, 300 - h, x + w, 300, body);
      Windows(c, x, 300 - h, x + w, 300, 3, 4, 3, 5, Scale(body, 0.85), Rgb(210, 226, 240), 0.3, rng);
      x += w + rng.Range(2, 12);
    }
  // Five mullions at 130, 265, 400, 535 and 670 are drawn after the skyline, so they cover it.
  for (double x = 130; x <= 670; x += 135) c.Rect(x - 4, 50, x + 4, 300, Rgb(84, 88, 96));
  c.Rect(122, 42, 678, 52, Rgb(84, 88, 96));
  c.Rect(112, 298, 688, 312, Rgb(236, 234, 228));
  c.Rect(112, 312, 688, 316, Rgb(180, 176, 168));
  // Bookshelf on the left.
  c.Rect(20, 120, 110, floor_y, Rgb(120, 86, 60));
  // Shelf boxes are 50 tall on a 58 pitch, starting at 140, for as long as y stays above floor_y −
  // 20.
  for (double y = 140; y < floor_y - 20; y += 58) {
    c.Rect(28, y, 102, y + 50, Rgb(70, 50, 36));
    // Books are packed left to right with one-pixel gaps until x reaches 96.
    for (double x = 30; x < 96;) {
      const double w = rng.Range(5, 10);
      const double bh = rng.Range(34, 48);
      c.Rect(x, y + 50 - bh, x + w, y + 50,
             Rgb(60 + rng.Below(170), 50 + rng.Below(120), 40 + rng.Below(120)));
      x += w + 1;
    }
  }
  // Wall clock.
  c.Ellipse(740, 110, 30, 30, Rgb(60, 60, 66));
  c.Ellipse(740, 110, 26, 26, Rgb(250, 250, 246));
  c.Line({740, 110}, {740, 92}, 2.5, Rgb(30, 30, 34));
  c.Line({740, 110}, {753, 116}, 2.5, Rgb(30, 30, 34));
  // Wooden floor in perspective with the window's light on it.
  c.Rect(0, floor_y, W, H, [](double x, double y) {
    // d is 0 at the skirting and 1 at the bottom edge.
    const double d = (y - 410) / 190;
    // Dividing by (d + 0.15) makes seams converge toward x = 400 in the distance. The seam spacing
    // is 90 × 0.15 = 13.5 pixels at the top and 90 × 1.15 = 103.5 at the bottom.
    const double plank = std::fmod(std::fabs((x - 400) / (d + 0.15)), 90);
    const double grain = Fbm(x / 40, y / 2, 312, 3);
    Colour wood = Mix(Rgb(176, 130, 90), Rgb(150, 106, 70), grain * 0.6);
    if (plank < 2.2) wood = Scale(wood, 0.75);
    // The window's light pool drifts right and widens nearer the viewer, and fades as exp(−1.2 d).
    const double light = std::exp(-std::pow((x - 400 - d * 60) / (200 + d * 160), 2)) * std::exp(-d * 1.2) * 0.25;
    return Add(wood, {light, light * 0.95, light * 0.8});
  });
  // Skirting board drawn over the top 8 rows of the floor.
  c.Rect(0, floor_y - 8, W, floor_y, Rgb(236, 234, 228));
  // Desk.
  c.Poly({{90, 420}, {710, 420}, {780, 490}, {20, 490}}, [](double x, double y) {
    // The desk darkens toward its front edge as the gradient weight grows by (y − 420) / 200.
    return Mix(Rgb(196, 150, 104), Rgb(168, 122, 80), Fbm(x / 60, y / 3, 313, 3) * 0.6 + (y - 420) / 200);
  });
  c.Rect(20, 490, 780, 508, Rgb(120, 84, 56));
  c.Rect(50, 508, 300, 600, Rgb(136, 96, 64));
  c.Rect(60, 520, 290, 556, Rgb(150, 108, 72));
  c.Rect(160, 534, 190, 540, Rgb(200, 200, 200));
  c.Rect(730, 508, 748, 600, Rgb(70, 70, 74));
  // Monitor with a picture, keyboard, mug, plant, lamp.
  c.Rect(296, 290, 504, 408, Rgb(28, 30, 34));
  c.Rect(304, 298, 496, 400, Vertical(298, 400, {Rgb(80, 150, 220), Rgb(40, 90, 160)}));
  c.Poly({{304, 400}, {360, 350}, {400, 376}, {450, 330}, {496, 372}, {496, 400}}, Rgb(60, 130, 90));
  c.Rect(392, 408, 408, 436, Rgb(48, 50, 54));
  c.Poly({{362, 436}, {438, 436}, {446, 444}, {354, 444}}, Rgb(48, 50, 54));
  c.Poly({{318, 452}, {482, 452}, {494, 470}, {306, 470}}, Rgb(232, 232, 236));
  // Three key rows at 456, 460 and 464, each inset 0.5 pixels per row on both sides to follow the
  // keyboard's trapezoid.
  for (double y = 456; y < 468; y += 4)
    c.Line({322 + (y - 456) * 0.5, y}, {478 - (y - 456) * 0.5, y}, 1, Rgb(200, 200, 206));
  c.Rect(560, 432, 588, 466, Rgb(250, 250, 246));
  c.Rect(560, 432, 588, 438, Rgb(170, 60, 50));
  c.Ellipse(594, 449, 9, 10, Rgb(250, 250, 246));
  // The inner ellipse uses the desk's lighter wood colour, so the handle reads as a ring.
  c.Ellipse(594, 449, 5, 6, Rgb(196, 150, 104));
  c.Poly({{140, 466}, {190, 466}, {184, 426}, {146, 426}}, Rgb(200, 110, 70));
  for (int i = 0; i < 12; ++i) {
    // Twelve leaves fan about straight up in 0.22-radian steps. The tip's x and y distances use
    // separate draws, so each leaf's direction varies slightly from a.
    const double a = -M_PI / 2 + (i - 5.5) * 0.22;
    const Point base{165, 428}, tip{165 + std::cos(a) * rng.Range(55, 80), 428 + std::sin(a) * rng.Range(55, 80)};
    const Point mid{(base.x + tip.x) / 2, (base.y + tip.y) / 2};
    // Perpendicular to the leaf's axis, at 12% of its length, giving each leaf a diamond shape.
    const double nx = -(tip.y - base.y) * 0.12, ny = (tip.x - base.x) * 0.12;
    c.Poly({base, {mid.x + nx, mid.y + ny}, tip, {mid.x - nx, mid.y - ny}},
           Mix(Rgb(40, 120, 60), Rgb(90, 170, 80), rng.Unit()));
  }
  c.Line({660, 470}, {640, 380}, 4, Rgb(50, 50, 56));
  c.Line({640, 380}, {690, 350}, 4, Rgb(50, 50, 56));
  c.Poly({{672, 340}, {712, 352}, {700, 372}, {668, 360}}, Rgb(50, 50, 56));
  c.Ellipse(650, 472, 22, 5, Rgb(50, 50, 56));
  c.Glow(694, 372, 60, Rgb(255, 230, 170), 0.35);
  // An office chair's back in the foreground.
  c.Poly({{330, 600}, {340, 520}, {360, 500}, {440, 500}, {460, 520}, {470, 600}}, Vertical(500, 600, {Rgb(50, 54, 64), Rgb(30, 32, 40)}));
  Grain(c, 0.012, 13);
  Vignette(c, 0.3);
  return c.Finish();
}

Image HarbourDusk() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1244);
  // A four-stop dusk gradient from night blue at the top to orange at the horizon row 360.
  Sky(c, 360, {Rgb(40, 40, 90), Rgb(150, 80, 120), Rgb(250, 150, 80), Rgb(255, 200, 120)});
  Clouds(c, 60, 250, Rgb(90, 50, 90), 0.6, 17, 5);
  c.Glow(500, 360, 220, Rgb(255, 160, 80), 0.6);
  // Town on the far shore with lights.
  c.Poly(Ridge(360, 40, 3, 41), Rgb(50, 40, 60));
  for (int i = 0; i < 30; ++i) {
    const double x = rng.Range(0, 800), h = rng.Range(15, 60);
    // Each silhouette building extends to row 362, overlapping the water's first rows; 70% get one
    // lit window near the top.
    c.Rect(x, 360 - h, x + rng.Range(12, 30), 362, Rgb(40, 34, 52));
    if (rng.Chance(0.7)) c.Rect(x + 3, 360 - h + 5, x + 7, 360 - h + 9, Rgb(255, 210, 120));
  }
  // The water reflects the town and sky; glints are added afterward on top of the reflection.
  Reflect(c, 362, H, Rgb(40, 40, 80), 0.3, 33);
  // Boats with masts in silhouette.
  // Glints of the sky on the ripples.
  c.ShadeRows(362, H, [](double x, double y, Colour old) {
    const double n = Fbm(x / 30, y / 1.8, 281, 3);
    // Only noise above 0.62 adds glints, and each is capped at 0.35 of the warm colour.
    return Add(old, Scale(Rgb(255, 170, 110), std::clamp((n - 0.62) * 2.0, 0.0, 0.35)));
  });
  for (int b = 0; b < 4; ++b) {
    // Boats are spaced about 170 apart. Odd-numbered boats sit 40 pixels lower, so they alternate
    // in depth.
    const double x = 120 + b * 170 + rng.Range(-20, 20), y = 430 + b % 2 * 40;
    // Its reflection first: the hull and mast mirrored below the waterline.
    c.Poly({{x - 50, y + 22}, {x + 45, y + 22}, {x + 55, y + 40}, {x - 55, y + 40}}, Rgb(25, 20, 35), 0.35);
    // The mast's reflection is 12 short dashes wobbling sideways by sine offsets, their opacity
    // fading from 0.3 to near zero with distance from the hull.
    for (int k = 0; k < 12; ++k)
      c.Line({x + std::sin(k * 1.3) * 2, y + 40 + k * 9}, {x + std::sin(k * 1.3 + 1) * 2, y + 45 + k * 9}, 2.5,
             Rgb(25, 20, 35), 0.3 * (1 - k / 12.0));
    // The hull, mast, stay and masthead light are drawn after the reflection so they sit on top of
    // it.
    c.Poly({{x - 60, y}, {x + 60, y}, {x + 45, y + 22}, {x - 50, y + 22}}, Rgb(25, 20, 35));
    c.Line({x, y}, {x, y - 150}, 3, Rgb(25, 20, 35));
    c.Line({x, y - 140}, {x + 50, y - 5}, 1.2, Rgb(25, 20, 35));
    c.Ellipse(x, y - 150, 3, 3, Rgb(255, 220, 150));
  }
  // Pier with lamps.
  c.Rect(0, 520, W, H, [](double x, double y) {
    // A dark seam 1.5 rows thick every 16 rows forms the planks.
    const double plank = std::fmod(y - 520, 16) < 1.5 ? 0.7 : 1.0;
    return Scale(Mix(Rgb(52, 40, 52), Rgb(26, 20, 30), (y - 520) / 80 + Fbm(x / 40, y / 4, 282, 2) * 0.3), plank);
  });
  c.Rect(0, 518, W, 522, Rgb(120, 80, 70));
  // Lamp posts stand at x = 60, 240, 420, 600 and 780, each with a glow at its top.
  for (double x = 60; x < 800; x += 180) {
    c.Rect(x - 2, 420, x + 2, 520, Rgb(30, 24, 36));
    c.Glow(x, 418, 30, Rgb(255, 200, 120), 0.8);
  }
  Grain(c, 0.02, 14);
  return c.Finish();
}

Image Countryside() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1245);
  const double horizon = 290;
  Sky(c, horizon, {Rgb(80, 140, 222), Rgb(150, 194, 240), Rgb(226, 236, 246)});
  Clouds(c, 30, 230, Rgb(255, 255, 255), 0.95, 19, 4);
  // Far hills four rows below the horizon; the fields drawn next cover their lower part.
  c.Poly(Ridge(horizon + 4, 40, 1.2, 49), Rgb(130, 160, 150));  // far hills
  // Fields: bands from far to near, each with furrows that run towards the
  // viewer and a hedge along its far edge.
  const Colour fields[] = {Rgb(150, 180, 80), Rgb(214, 190, 96), Rgb(110, 160, 70),
                           Rgb(196, 170, 80), Rgb(126, 170, 72), Rgb(100, 150, 60)};
  for (int i = 0; i < 6; ++i) {
    // The band base grows quadratically to mimic perspective: rows 300, 323, 364, 423, 500 and 595
    // for i = 0 to 5. Each nearer band covers the lower part of the one before.
    const double base = horizon + 10 + i * i * 9 + i * 14;
    const auto outline = Ridge(base, 22 + i * 6, 0.9, 50 + static_cast<std::uint64_t>(i));
    const Colour col = fields[i];
    c.Poly(outline, [=](double x, double y) {
      const double d = std::clamp((y - horizon) / (H - horizon), 0.0, 1.0);
      // Furrows fan out from x = 400 at the horizon, with a frequency that grows in nearer bands.
      const double furrow = 0.5 + 0.5 * std::sin((x - 400) / (y - horizon + 30) * (60 + i * 8));
      const double n = Fbm(x / (3 + d * 12), y / (2 + d * 8), 230 + static_cast<std::uint64_t>(i), 3);
      return Mix(col, Scale(col, 0.78), furrow * 0.35 + n * 0.3);
    });
    // Hedge: a line of bumps along the outline.
    for (std::size_t k = 0; k + 2 < outline.size(); k += 2) {
      // Hedge bumps grow from radius 2.5 in the far band to 10.5 in the nearest one.
      const double r = 2.5 + i * 1.6;
      c.Ellipse(outline[k].x, outline[k].y - r * 0.3, r * 1.4, r, Mix(Rgb(40, 86, 40), Rgb(70, 110, 50), rng.Unit()));
    }
  }
  // Farm: house, barn and silo on the second band.
  const double fy = 352;
  // House wall, a darker left strip, red roof and chimney, door and window; then a barn, its door,
  // and a silo. All of them share the ground row fy.
  c.Rect(470, fy - 34, 530, fy, Rgb(242, 234, 214));
  c.Rect(470, fy - 34, 480, fy, Rgb(214, 204, 184));
  c.Poly({{464, fy - 32}, {536, fy - 32}, {500, fy - 58}}, Rgb(172, 64, 52));
  c.Rect(512, fy - 70, 520, fy - 46, Rgb(140, 60, 50));
  c.Rect(492, fy - 18, 502, fy, Rgb(110, 70, 50));
  c.Rect(508, fy - 26, 522, fy - 16, Rgb(120, 160, 200));
  c.Rect(540, fy - 40, 600, fy, Rgb(160, 50, 40));
  c.Poly({{536, fy - 38}, {604, fy - 38}, {590, fy - 56}, {550, fy - 56}}, Rgb(90, 90, 96));
  c.Rect(560, fy - 22, 580, fy, Rgb(230, 220, 200));
  c.Rect(606, fy - 70, 624, fy, Rgb(200, 204, 210));
  c.Ellipse(615, fy - 70, 9, 5, Rgb(170, 176, 186));
  for (int i = 0; i < 4; ++i) {
    // Each farm tree has its own generator for its shape, while positions and heights still come
    // from the scene rng.
    Rng tr(900 + static_cast<std::uint64_t>(i));
    // For i > 1 the trees shift another 150 right, so two stand beside the farm and two beyond the
    // silo.
    LeafyTree(c, 430 + i * 70 + rng.Range(-10, 10) + (i > 1 ? 150 : 0), fy + 2, rng.Range(50, 70), Rgb(60, 120, 50), tr);
  }
  // A lone tree and a fence in the foreground.
  LeafyTree(c, 130, 560, 260, Rgb(70, 130, 56), rng);
  for (double x = 230; x < 800; x += 60) {
    // Fence posts follow a 0.04 slope, matching the rails, which drop 23 pixels over 570.
    const double y = 540 + (x - 230) * 0.04;
    c.Rect(x - 3, y - 42, x + 3, y, Rgb(120, 96, 70));
  }
  c.Line({230, 510}, {800, 533}, 4, Rgb(140, 112, 82));
  c.Line({230, 526}, {800, 549}, 4, Rgb(140, 112, 82));
  Grain(c, 0.015, 15);
  Vignette(c, 0.2);
  return c.Finish();
}

Image ForestLake() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1246);
  const double shore = 322;
  Sky(c, shore, {Rgb(110, 160, 216), Rgb(200, 214, 226), Rgb(244, 226, 200)});
  Clouds(c, 30, 200, Rgb(255, 246, 236), 0.7, 23);
  c.Poly(Ridge(shore, 90, 1.5, 71), Rgb(96, 124, 126));
  for (int i = 0; i < 90; ++i) {
    // About 35% of the lakeside trees are autumn-coloured.
    const bool autumn = rng.Chance(0.35);
    const Colour col = autumn ? Mix(Rgb(200, 110, 40), Rgb(220, 170, 60), rng.Unit()) : Mix(Rgb(36, 76, 50), Rgb(56, 96, 60), rng.Unit());
    Conifer(c, rng.Range(-20, 820), shore + 2 + rng.Range(0, 8), rng.Range(40, 90), col, rng);
  }
  // Morning mist along the far shore.
  c.ShadeRows(shore - 40, shore + 20, [&](double x, double y, Colour old) {
    // The mist is a Gaussian band centred six rows above the shore with a 16-row width. Its
    // strength varies between 0.35 and 0.65 with noise.
    const double k = std::exp(-std::pow((y - shore + 6) / 16, 2)) * (0.35 + 0.3 * Fbm(x / 90, y / 20, 261, 3));
    return Mix(old, Rgb(236, 232, 226), k);
  });
  // The reflection starts six rows below the shore, after the mist, so the mist is mirrored too.
  Reflect(c, shore + 6, H, Rgb(50, 80, 90), 0.22, 35);
  // A red canoe on the water.
  c.Poly({{470, 430}, {600, 426}, {622, 420}, {600, 438}, {480, 440}, {458, 432}}, Rgb(190, 50, 40));
  c.Poly({{470, 430}, {600, 426}, {622, 420}, {610, 428}, {480, 434}}, Rgb(226, 90, 70));
  // A dark, semi-transparent ellipse under the canoe acts as its shadow on the water.
  c.Ellipse(540, 441, 80, 4, Rgb(40, 60, 70), 0.4);
  // A wooden jetty running out from the bottom left.
  const Camera cam{2.2, 420, shore + 6, 250};
  c.Poly(cam.Quad({-1.4, 0.3, 1.5}, {1.4, 0.3, 1.5}, {1.4, 0.3, 22}, {-1.4, 0.3, 22}),
         [&](double x, double y) {
           // Estimates depth from how far the row is below the horizon (roughly focal × 2.2 /
           // offset) and puts a seam every quarter unit. The max keeps the divisor at least 1 near
           // the horizon. At 84 rows below, depth is 11 and the value ×4 is 44, which falls on a
           // seam.
           const double plank = std::fmod((cam.focal * 2.2 / std::max(1.0, y - shore - 6)) * 4, 1.0);
           const Colour wood = Mix(Rgb(150, 110, 74), Rgb(120, 86, 56), Fbm(x / 30, y / 2, 262, 3));
           return plank < 0.12 ? Scale(wood, 0.6) : wood;
         });
  // Posts stand at z = 3, 7.75, 12.5, 17.25 and 22 on both sides, running from the deck (0.3) down
  // to −1.2. Their width is 120 / z, floored at 1.5 pixels.
  for (double z = 3; z <= 22; z += 4.75)
    for (double side : {-1.3, 1.3}) {
      const Point top = cam.P(side, 0.3, z), bottom = cam.P(side, -1.2, z);
      c.Line(top, bottom, std::max(1.5, 120 / z), Rgb(80, 58, 40));
    }
  Grain(c, 0.015, 16);
  Vignette(c, 0.2);
  return c.Finish();
}

Image NightCity() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1247);
  const double water = 470;
  Sky(c, water, {Rgb(4, 6, 20), Rgb(16, 24, 60), Rgb(60, 50, 90), Rgb(120, 80, 90)});
  // 260 stars in the top 320 rows, each with a random size and opacity.
  for (int i = 0; i < 260; ++i) {
    const double r = rng.Range(0.5, 1.2);
    c.Ellipse(rng.Range(0, 800), rng.Range(0, 320), r, r, Rgb(255, 255, 240), rng.Range(0.2, 1));
  }
  c.Glow(640, 90, 110, Rgb(190, 200, 255), 0.25);
  c.Ellipse(640, 90, 26, 26, [](double x, double y) {
    return Mix(Rgb(250, 248, 232), Rgb(214, 212, 200), Fbm(x / 6, y / 6, 271, 3) * 0.6);
  });
  // A broad warm glow centred on the water line suggests the city lighting the haze.
  c.Glow(400, water, 420, Rgb(255, 150, 80), 0.22);  // the city's glow on the haze
  // Three layers are drawn back to front. Layer 0 is narrower and taller, and layer 2 shorter and
  // darkest. A step of w minus up to 6 lets neighbours overlap.
  for (int layer = 0; layer < 3; ++layer)
    for (double x = -20; x < 820;) {
      const double w = rng.Range(36, 90) * (layer == 0 ? 0.7 : 1.0);
      const double h = rng.Range(80, 300) * (layer == 0 ? 1.1 : layer == 1 ? 0.8 : 0.5);
      const Colour body = layer == 0 ? Rgb(26, 28, 46) : layer == 1 ? Rgb(18, 20, 34) : Rgb(10, 12, 22);
      const double base = water + 2;
      c.Rect(x, base - h, x + w, base, body);
      // Of the 30% of buildings that get a stepped top, 60% also get an antenna with a red light.
      if (rng.Chance(0.3)) {  // a stepped top
        c.Rect(x + w * 0.2, base - h - 20, x + w * 0.8, base - h, body);
        if (rng.Chance(0.6)) {
          c.Line({x + w / 2, base - h - 20}, {x + w / 2, base - h - 50}, 2, body);
          c.Glow(x + w / 2, base - h - 50, 6, Rgb(255, 60, 50), 0.9);
        }
      }
      // Windows span the whole façade. Each building picks a warm-to-cool lit colour, and the lit
      // share rises from 0.3 in the back layer to 0.5 in the front.
      Windows(c, x, base - h, x + w, base, 5, 7, 5, 7, Scale(body, 1.4),
              Mix(Rgb(255, 214, 130), Rgb(220, 236, 255), rng.Unit() * 0.5), 0.3 + layer * 0.1, rng);
      x += w + rng.Range(-6, 8);
    }
  // Embankment lights.
  c.Rect(0, water - 2, W, water + 3, Rgb(30, 28, 36));
  // Lights every 36 pixels along the embankment top.
  for (double x = 10; x < 800; x += 36) c.Glow(x, water - 4, 10, Rgb(255, 200, 120), 0.9);
  // The reflection comes last among the drawing steps, so the skyline, windows and embankment
  // lights all appear in the water.
  Reflect(c, water + 3, H, Rgb(10, 14, 30), 0.3, 37);
  Grain(c, 0.012, 19);
  return c.Finish();
}

Image Desert() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  const double horizon = 330;
  Sky(c, horizon, {Rgb(50, 110, 200), Rgb(130, 175, 225), Rgb(240, 222, 190)});
  c.Glow(620, 110, 160, Rgb(255, 246, 220), 0.6);
  c.Glow(620, 110, 24, Rgb(255, 255, 245), 1.0, 1.0);
  // Mesas in the haze.
  auto mesa = [&](double x0, double x1, double top, Colour col) {
    c.Poly({{x0 - 30, horizon + 2}, {x0, top + 8}, {x0 + 8, top}, {x1 - 8, top}, {x1, top + 8},
            {x1 + 34, horizon + 2}},
           [=](double x, double y) {
             // Strata are horizontal bands about 9 pixels apart (2π / 0.7), bent by noise.
             const double strata = 0.5 + 0.5 * std::sin(y * 0.7 + Fbm(x / 30, y / 30, 401, 2) * 4);
             // The half right of the mesa's centre is shaded 0.3 further, giving a side in shadow.
             return Mix(col, Scale(col, 0.85), strata * 0.5 + (x > (x0 + x1) / 2 ? 0.3 : 0));
           });
  };
  mesa(60, 210, 250, Rgb(210, 150, 120));
  mesa(470, 560, 272, Rgb(220, 166, 136));
  mesa(640, 760, 240, Rgb(200, 144, 116));
  // Dunes: each band lit on the sun side of its crest, in shadow behind it.
  const Colour sand[] = {Rgb(234, 190, 130), Rgb(228, 178, 116), Rgb(238, 194, 134), Rgb(226, 172, 108)};
  for (int i = 0; i < 4; ++i) {
    // Dune bases at 340, 402, 464 and 526, with crests rising 60, 74, 88 and 102 at most, drawn
    // far to near.
    const double base = horizon + 10 + i * 62;
    const auto crest = Ridge(base, 60 + i * 14, 0.7, 80 + static_cast<std::uint64_t>(i));
    const Colour col = sand[i];
    c.Poly(crest, [=](double x, double y) {
      const double ripple = 0.5 + 0.5 * std::sin(y * (0.5 + i * 0.15) + x * 0.04 + Fbm(x / 50, y / 50, 4, 2) * 6);
      // A slow sine along x, with a different period and phase per band, alternates lit and shaded
      // slopes between 78% and full colour.
      const double lit = 0.5 + 0.5 * std::sin(x / (140 + i * 40) + i * 1.7);
      return Mix(Mix(Scale(col, 0.78), col, lit), Scale(col, 0.9), ripple * 0.25);
    });
  }
  // A caravan crossing the second dune, in silhouette against the light.
  Rng rng(1248);
  for (int k = 0; k < 5; ++k) {
    // Five camels, 34 pixels apart, stepping 1.5 rows lower each, are all drawn as silhouettes in
    // one colour.
    const double x = 300 + k * 34, y = 392 + k * 1.5;
    const Colour dark = Rgb(90, 60, 44);
    c.Ellipse(x, y - 14, 11, 6, dark);                              // body
    c.Ellipse(x - 1, y - 20, 5, 4, dark);                           // hump
    c.Line({x + 9, y - 16}, {x + 15, y - 27}, 3, dark);             // neck
    c.Ellipse(x + 17, y - 28, 4, 2.2, dark);                        // head
    for (double lx : {-7.0, -3.0, 4.0, 8.0}) c.Line({x + lx, y - 10}, {x + lx + rng.Range(-1.5, 1.5), y}, 1.6, dark);
    // Walkers accompany camels 0, 2 and 4.
    if (k % 2 == 0) {
      c.Line({x - 16, y - 2}, {x - 16, y - 14}, 2, dark);           // a walker
      c.Ellipse(x - 16, y - 16, 2.2, 2.2, dark);
    }
  }
  // Low scrub in the foreground.
  for (int i = 0; i < 14; ++i) {
    const double x = rng.Range(0, 800), y = rng.Range(530, 595), r = rng.Range(5, 12);
    // Each scrub clump gets a flat, semi-transparent shadow offset right, then six overlapping
    // blobs.
    c.Ellipse(x + r * 0.6, y + 2, r * 1.4, r * 0.35, Rgb(170, 120, 80), 0.5);
    for (int b = 0; b < 6; ++b)
      c.Ellipse(x + rng.Range(-r, r), y - rng.Range(0, r * 0.8), r * 0.45, r * 0.4,
                Mix(Rgb(110, 110, 60), Rgb(150, 140, 80), rng.Unit()));
  }
  Grain(c, 0.015, 17);
  Vignette(c, 0.25);
  return c.Finish();
}

Image WinterVillage() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1249);
  const double horizon = 330;
  Sky(c, horizon, {Rgb(92, 120, 170), Rgb(160, 180, 210), Rgb(226, 222, 226)});
  Clouds(c, 20, 200, Rgb(236, 238, 246), 0.6, 27, 5);
  // Mountain peaks reach up to 150 above the horizon, above a snow line at the horizon row, so
  // most of the range is snowy.
  c.Poly(Ridge(horizon, 150, 2, 91), RockAndSnow(330, Rgb(150, 160, 190), Rgb(110, 120, 150), 241));
  c.Poly(Ridge(horizon + 10, 50, 1.5, 92), Rgb(60, 90, 80));
  // Snowfield with blue shadows.
  c.Rect(0, horizon + 5, W, H, [](double x, double y) {
    const double n = Fbm(x / 60, y / 14, 242, 4);
    // The snow is white where noise is low. Above 0.25 it blends toward blue, reaching full blue
    // at n = 0.96.
    return Mix(Rgb(246, 248, 252), Rgb(196, 210, 232), std::clamp(n * 1.4 - 0.35, 0.0, 1.0));
  });
  // Houses: walls, snowy roofs with dark eaves, chimneys with smoke, lit windows.
  struct House {
    double x, y, s;
    Colour wall;
  };
  // Houses are drawn in array order, not by row, so overlapping houses stack in this listing
  // order.
  const House houses[] = {{90, 400, 0.8, Rgb(168, 70, 56)}, {240, 420, 1.0, Rgb(200, 170, 110)},
                          {420, 395, 0.75, Rgb(120, 90, 70)}, {560, 430, 1.1, Rgb(170, 60, 50)},
                          {700, 405, 0.85, Rgb(220, 200, 160)}};
  for (const House& h : houses) {
    // All house parts scale with s: a 90 × 50 body at s = 1.
    const double w = 90 * h.s, ht = 50 * h.s;
    c.Ellipse(h.x + w / 2 + 10, h.y + 4, w * 0.7, 6 * h.s, Rgb(170, 186, 214), 0.7);
    c.Rect(h.x, h.y - ht, h.x + w, h.y, h.wall);
    c.Rect(h.x + w * 0.7, h.y - ht, h.x + w, h.y, Scale(h.wall, 0.8));
    // The chimney is drawn before the roof, so the roof covers its lower end.
    c.Rect(h.x + w * 0.65, h.y - ht - 52 * h.s, h.x + w * 0.75, h.y - ht - 20 * h.s, Rgb(90, 60, 50));
    // Five smoke puffs rise up and to the right, growing larger while their opacity drops from 0.5
    // to 0.18.
    for (int k = 0; k < 5; ++k)
      c.Ellipse(h.x + w * 0.7 + k * 6 * h.s, h.y - ht - 60 * h.s - k * 12 * h.s, (5 + k * 3) * h.s, (4 + k * 2) * h.s,
                Rgb(220, 224, 232), 0.5 - k * 0.08);
    // Dark eaves triangle, 4 pixels lower than the snow roof drawn next, so it shows as a dark rim
    // under the snow.
    c.Poly({{h.x - 10 * h.s, h.y - ht + 2}, {h.x + w + 10 * h.s, h.y - ht + 2}, {h.x + w / 2, h.y - ht - 42 * h.s}},
           Rgb(70, 60, 60));
    c.Poly({{h.x - 8 * h.s, h.y - ht - 2}, {h.x + w + 8 * h.s, h.y - ht - 2}, {h.x + w / 2, h.y - ht - 44 * h.s}},
           [=](double x, double) { return x < h.x + w / 2 ? Rgb(250, 252, 255) : Rgb(214, 224, 240); });
    for (double wx : {0.18, 0.52}) {
      c.Rect(h.x + w * wx, h.y - ht * 0.7, h.x + w * wx + 16 * h.s, h.y - ht * 0.7 + 16 * h.s, Rgb(255, 212, 120));
      c.Glow(h.x + w * wx + 8 * h.s, h.y - ht * 0.7 + 8 * h.s, 24 * h.s, Rgb(255, 200, 120), 0.25);
    }
    c.Rect(h.x + w * 0.4, h.y - 26 * h.s, h.x + w * 0.4 + 14 * h.s, h.y, Rgb(80, 56, 40));
  }
  // Snowy pines.
  for (int i = 0; i < 9; ++i) {
    const double x = rng.Range(0, 800), base = 440 + rng.Range(0, 160), hgt = rng.Range(70, 150);
    Conifer(c, x, base, hgt, Rgb(34, 70, 56), rng);
    // Snow caps follow Conifer's tier spacing but use its unjittered widths, sitting slightly off
    // each tier's ±10% random width.
    for (int tier = 0; tier < 4; ++tier) {
      const double t0 = base - hgt * 0.1 - tier * hgt * 0.22;
      const double tw = hgt * 0.32 * (1 - tier * 0.2);
      c.Poly({{x - tw * 0.8, t0 - hgt * 0.06}, {x + tw * 0.3, t0 - hgt * 0.09}, {x, t0 - hgt * 0.3}}, Rgb(240, 244, 250), 0.9);
    }
  }
  // 500 flakes over the whole canvas, drawn after everything else so they fall in front of the
  // houses and trees.
  for (int i = 0; i < 500; ++i) {
    const double r = rng.Range(0.7, 2.0);
    c.Ellipse(rng.Range(0, 800), rng.Range(0, 600), r, r, Rgb(255, 255, 255), 0.7);
  }
  Vignette(c, 0.2);
  return c.Finish();
}

Image Lighthouse() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1250);
  const double horizon = 370;
  Sky(c, horizon, {Rgb(44, 52, 110), Rgb(140, 90, 130), Rgb(236, 130, 90), Rgb(255, 196, 120)});
  Clouds(c, 60, 280, Rgb(120, 70, 100), 0.55, 29, 5);
  Clouds(c, 250, 340, Rgb(255, 170, 110), 0.5, 30, 6);
  c.Glow(300, horizon, 160, Rgb(255, 180, 90), 0.7);
  // The sun is centred on the horizon row. The sea rectangle drawn next covers its lower half,
  // leaving a setting disc.
  c.Ellipse(300, horizon, 34, 34, Rgb(255, 236, 170));
  c.Rect(0, horizon, W, H, Rgb(60, 50, 80));
  // The reflection reads the sky and sun above the horizon and replaces the flat sea colour.
  Reflect(c, horizon, H, Rgb(50, 50, 90), 0.35, 251);
  // Light path of the sun on the water.
  c.ShadeRows(horizon, H, [](double x, double y, Colour old) {
    const double d = y - 370;
    // The sun's path widens by 0.6 pixels for each row below the horizon.
    const double w = 20 + d * 0.6;
    const double k = std::exp(-std::pow((x - 300) / w, 2));
    const double sparkle = Fbm(x / 8, y / 1.5, 252, 2);
    return Add(old, Scale(Rgb(255, 190, 110), k * std::clamp((sparkle - 0.45) * 2.5, 0.0, 1.0) * 0.8));
  });
  // Cliff with grass on top.
  const std::vector<Point> cliff = {{470, 600}, {500, 470}, {530, 400}, {590, 360}, {660, 352}, {800, 348}, {800, 600}};
  c.Poly(cliff, [](double x, double y) {
    const double n = Fbm(x / 10, y / 20, 253, 5);
    // The cliff rock lightens to the left of x = 600 and darkens to the right, in addition to the
    // noise.
    return Mix(Rgb(40, 32, 40), Rgb(96, 70, 70), std::clamp(n * 1.4 - 0.2 + (x - 600) / -800, 0.0, 1.0));
  });
  c.Poly({{585, 362}, {660, 352}, {800, 348}, {800, 362}, {660, 364}, {590, 372}}, Rgb(70, 90, 50));
  // Lighthouse: white tower with red bands, lantern and beams.
  const double bx = 680, by = 354;
  c.Poly({{bx - 20, by}, {bx + 20, by}, {bx + 12, by - 150}, {bx - 12, by - 150}}, [=](double x, double y) {
    // Red bands occupy the top 18 of every 50 rows up the tower. At 40 rows above the base, fmod
    // gives 40 > 32, so that row is red.
    const bool band = std::fmod(by - y, 50) > 32;
    const Colour base = band ? Rgb(200, 50, 46) : Rgb(244, 236, 226);
    // The tower shades darker from 6 pixels left of its axis across to its right side.
    return Mix(base, Scale(base, 0.65), std::clamp((x - bx + 6) / 24, 0.0, 1.0));
  });
  c.Rect(bx - 16, by - 156, bx + 16, by - 150, Rgb(40, 40, 44));
  c.Rect(bx - 10, by - 176, bx + 10, by - 156, Rgb(255, 240, 190));
  c.Poly({{bx - 13, by - 176}, {bx + 13, by - 176}, {bx, by - 192}}, Rgb(40, 40, 44));
  // The beam is a quad from the lantern out to x 380–390, painted at 0.16 opacity. It is brightest
  // at the lamp end and fades toward its far end.
  c.Poly({{bx - 4, by - 170}, {bx - 4, by - 162}, {380, by - 240}, {390, by - 110}},
         [=](double x, double) { return Mix(Rgb(70, 60, 90), Rgb(255, 240, 200), std::clamp((x - 380) / (bx - 380), 0.0, 1.0)); },
         0.16);
  c.Glow(bx, by - 166, 50, Rgb(255, 240, 180), 0.8);
  // Gulls.
  for (int i = 0; i < 4; ++i) {
    // Four gulls, each drawn as two lines meeting in a shallow V.
    const double x = rng.Range(380, 560), y = rng.Range(120, 230), w = rng.Range(7, 11);
    c.Line({x - w, y - 3}, {x, y + 1}, 1.6, Rgb(50, 40, 60));
    c.Line({x, y + 1}, {x + w, y - 4}, 1.6, Rgb(50, 40, 60));
  }
  Grain(c, 0.015, 18);
  Vignette(c, 0.3);
  return c.Finish();
}

}  // namespace

// Renders all twelve scenes and writes each as a JPEG under worlds/. Each scene seeds its own
// generators, so the output does not depend on the order of these calls.
void MakeWorldPictures(Content& out, Fonts&) {
  out.WriteImage("worlds/city-street.jpg", ImageFormat::kJpeg, CityStreet());
  out.WriteImage("worlds/park.jpg", ImageFormat::kJpeg, Park());
  out.WriteImage("worlds/beach.jpg", ImageFormat::kJpeg, Beach());
  out.WriteImage("worlds/mountain-lake.jpg", ImageFormat::kJpeg, Mountains());
  out.WriteImage("worlds/office.jpg", ImageFormat::kJpeg, Office());
  out.WriteImage("worlds/harbour-dusk.jpg", ImageFormat::kJpeg, HarbourDusk());
  out.WriteImage("worlds/countryside.jpg", ImageFormat::kJpeg, Countryside());
  out.WriteImage("worlds/forest-lake.jpg", ImageFormat::kJpeg, ForestLake());
  out.WriteImage("worlds/night-city.jpg", ImageFormat::kJpeg, NightCity());
  out.WriteImage("worlds/desert.jpg", ImageFormat::kJpeg, Desert());
  out.WriteImage("worlds/winter-village.jpg", ImageFormat::kJpeg, WinterVillage());
  out.WriteImage("worlds/lighthouse.jpg", ImageFormat::kJpeg, Lighthouse());
}

}  // namespace assetgen
