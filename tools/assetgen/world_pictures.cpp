// The twelve pictures behind the doors: ordinary places painted from
// shapes and noise, 800 × 600.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/rng.h"

namespace assetgen {

namespace {

constexpr double W = 800, H = 600;

Paint Vertical(double y0, double y1, std::vector<Colour> stops) {
  return VerticalGradient(y0, y1, std::move(stops));
}

// Sky with soft clouds between y0 and y1.
void Sky(Canvas& c, double horizon, std::vector<Colour> stops) {
  c.Rect(0, 0, W, horizon + 2, Vertical(0, horizon, std::move(stops)));
}

void Clouds(Canvas& c, double y0, double y1, Colour tint, double amount, std::uint64_t seed,
            double stretch = 3.0) {
  c.ShadeRows(y0, y1, [&](double x, double y, Colour old) {
    const double n = Fbm(x / (140 * stretch / 3), y / 45, seed, 5);
    const double edge = std::min(1.0, std::min(y - y0, y1 - y) / ((y1 - y0) * 0.35));
    const double v = std::clamp((n - 0.52) * 3.2, 0.0, 1.0) * edge * amount;
    return Mix(old, tint, v);
  });
}

// A mountain or hill silhouette: the outline follows fractal noise.
std::vector<Point> Ridge(double base, double height, double roughness, std::uint64_t seed,
                         double bottom = H) {
  std::vector<Point> pts;
  for (int i = 0; i <= 200; ++i) {
    const double x = W * i / 200.0;
    const double n = Fbm(x / (260 / roughness), 0.5, seed, 6, 0.5);
    pts.push_back({x, base - height * n});
  }
  pts.push_back({W, bottom});
  pts.push_back({0, bottom});
  return pts;
}

// Water below the horizon reflecting what is above it, with ripples.
void Reflect(Canvas& c, double horizon, double y1, Colour tint, double tint_amount,
             std::uint64_t seed) {
  c.ShadeRows(horizon, y1, [&](double x, double y, Colour) {
    const double depth = y - horizon;
    const double ripple = (Fbm(x / 60, y / 3, seed, 3) - 0.5) * (2 + depth * 0.08);
    const double sy = horizon - depth * 0.9 - 1;
    const Colour src = c.At(std::clamp(x + ripple, 0.0, W - 1), std::clamp(sy, 0.0, H - 1));
    const double streak = Fbm(x / 200, y / 2.5, seed + 1, 3);
    return Mix(Mix(src, tint, tint_amount + depth / (y1 - horizon) * 0.2), Scale(tint, 1.2),
               std::clamp((streak - 0.6) * 0.8, 0.0, 0.15));
  });
}

void Conifer(Canvas& c, double x, double base, double h, Colour col, Rng& rng) {
  const double w = h * 0.32;
  c.Rect(x - h * 0.02, base - h * 0.12, x + h * 0.02, base, Scale(col, 0.6));
  for (int tier = 0; tier < 4; ++tier) {
    const double t0 = base - h * 0.1 - tier * h * 0.22;
    const double tw = w * (1 - tier * 0.2) * rng.Range(0.9, 1.1);
    c.Poly({{x - tw, t0}, {x + tw, t0}, {x, t0 - h * 0.42}}, Mix(col, Scale(col, 1.3), tier * 0.15));
  }
}

// A round leafy tree: a trunk and clusters of shaded blobs.
void LeafyTree(Canvas& c, double x, double base, double h, Colour leaf, Rng& rng,
               Colour light_dir_tint = {1, 1, 0.85}) {
  c.Poly({{x - h * 0.04, base}, {x + h * 0.04, base}, {x + h * 0.025, base - h * 0.5},
          {x - h * 0.025, base - h * 0.5}},
         Rgb(86, 64, 44));
  const double r = h * 0.3;
  for (int i = 0; i < 14; ++i) {
    const double a = rng.Range(0, 2 * M_PI), d = rng.Range(0, r * 0.7);
    const double bx = x + std::cos(a) * d, by = base - h * 0.62 + std::sin(a) * d * 0.8;
    const double br = r * rng.Range(0.4, 0.65);
    c.Ellipse(bx, by, br, br * 0.9, [=](double px, double py) {
      const double k = std::clamp(0.5 + ((bx - px) * 0.4 + (by - py)) / (br * 2.2), 0.0, 1.0);
      return Mix(Scale(leaf, 0.55), Mix(leaf, light_dir_tint, 0.15), k);
    });
  }
}

void Grain(Canvas& c, double amount, std::uint64_t seed) {
  c.Shade([&](double x, double y, Colour old) {
    const double n = HashUnit(static_cast<std::int64_t>(x * 2), static_cast<std::int64_t>(y * 2), seed) - 0.5;
    return Add(old, {n * amount, n * amount, n * amount});
  });
}

// Darkens the corners a little, as a camera lens does.
void Vignette(Canvas& c, double amount) {
  c.Shade([&](double x, double y, Colour old) {
    const double dx = (x - W / 2) / (W / 2), dy = (y - H / 2) / (H / 2);
    return Scale(old, 1 - amount * std::pow((dx * dx + dy * dy) / 2, 1.3));
  });
}

// Windows on a building face.
void Windows(Canvas& c, double x0, double y0, double x1, double y1, double ww, double wh,
             double gx, double gy, Colour glass, Colour lit, double lit_share, Rng& rng) {
  for (double y = y0 + gy; y + wh < y1 - gy * 0.5; y += wh + gy)
    for (double x = x0 + gx; x + ww < x1 - gx * 0.5; x += ww + gx) {
      const bool on = rng.Chance(lit_share);
      c.Rect(x, y, x + ww, y + wh, on ? lit : Mix(glass, Rgb(255, 255, 255), rng.Range(0, 0.15)));
    }
}

// ---------------------------------------------------------------- scenes

Image CityStreet() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1239);
  const double vx = 400, vy = 300;  // vanishing point
  Sky(c, vy + 40, {Rgb(110, 160, 220), Rgb(190, 215, 240)});
  Clouds(c, 20, 200, Rgb(255, 255, 255), 0.8, 3);
  // Buildings on both sides, receding towards the vanishing point.
  for (int side : {-1, 1}) {
    double x = side < 0 ? 0 : W;
    double depth = 1.0;
    for (int b = 0; b < 7; ++b) {
      const double d0 = depth, d1 = depth * rng.Range(1.35, 1.7);
      const double bh = rng.Range(300, 520);
      auto px = [&](double d) { return vx + (x - vx) / d; };
      auto py = [&](double d, double h) { return vy + (480 - vy) / d - h / d; };
      const double xa = side < 0 ? px(d0) : px(d0), xb = px(d1);
      const Colour wall = Mix(Rgb(150 + rng.Below(80), 120 + rng.Below(60), 100 + rng.Below(50)),
                              Rgb(200, 200, 205), rng.Range(0, 0.6));
      const Colour face = side < 0 ? wall : Scale(wall, 0.82);
      c.Poly({{xa, py(d0, 0)}, {xb, py(d1, 0)}, {xb, py(d1, bh)}, {xa, py(d0, bh)}}, face);
      // Window rows on the face, in perspective.
      for (double wy = 40; wy < bh - 30; wy += 42)
        for (double f = 0.1; f < 0.9; f += 0.2) {
          const double da = d0 + (d1 - d0) * f, db = d0 + (d1 - d0) * (f + 0.1);
          c.Poly({{px(da), py(da, wy)}, {px(db), py(db, wy)}, {px(db), py(db, wy + 24)}, {px(da), py(da, wy + 24)}},
                 Mix(Rgb(60, 80, 110), Rgb(170, 200, 230), rng.Range(0, 0.6)));
        }
      // Shop front at street level.
      c.Poly({{xa, py(d0, 0)}, {xb, py(d1, 0)}, {xb, py(d1, 34)}, {xa, py(d0, 34)}},
             Mix(Rgb(40, 50, 60), Rgb(220, 180, 90), rng.Range(0, 0.4)));
      c.Poly({{xa, py(d0, 36)}, {xb, py(d1, 36)}, {xb, py(d1, 44)}, {xa, py(d0, 44)}},
             Rgb(160 + rng.Below(90), 40 + rng.Below(80), 40 + rng.Below(60)));
      depth = d1;
    }
  }
  // Street, pavements, markings.
  c.Poly({{0, 600}, {W, 600}, {vx + 40, vy + 2}, {vx - 40, vy + 2}}, Vertical(vy, 600, {Rgb(120, 122, 126), Rgb(70, 72, 76)}));
  for (int side : {-1, 1})
    c.Poly({{vx + side * 40, vy + 2}, {vx + side * 48, vy + 2}, {W / 2 + side * 560, 600}, {W / 2 + side * 400, 600}},
           Rgb(170, 166, 160));
  for (double d = 1.0; d < 12; d *= 1.45) {
    const double y0 = vy + 300 / d, y1 = vy + 300 / (d * 1.2);
    c.Poly({{vx - 6 / d, y0}, {vx + 6 / d, y0}, {vx + 6 / (d * 1.2), y1}, {vx - 6 / (d * 1.2), y1}}, Rgb(240, 236, 220));
  }
  Grain(c, 0.02, 9);
  Vignette(c, 0.25);
  return c.Finish();
}

Image Park() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1240);
  Sky(c, 330, {Rgb(100, 160, 230), Rgb(200, 228, 248)});
  Clouds(c, 30, 220, Rgb(255, 255, 255), 0.9, 5);
  c.Poly(Ridge(330, 40, 1.5, 61), Rgb(120, 160, 120));
  c.Rect(0, 320, W, H, Vertical(320, H, {Rgb(120, 180, 80), Rgb(70, 140, 50)}));
  // Pond.
  c.Ellipse(560, 430, 190, 45, Vertical(385, 475, {Rgb(150, 200, 230), Rgb(80, 140, 190)}));
  // Path.
  c.Poly({{300, 600}, {470, 600}, {380, 340}, {360, 340}}, Vertical(340, 600, {Rgb(220, 200, 160), Rgb(200, 176, 130)}));
  for (int i = 0; i < 9; ++i)
    LeafyTree(c, rng.Range(0, 800), 330 + rng.Range(0, 25), rng.Range(90, 140), Rgb(70, 130, 60), rng);
  LeafyTree(c, 130, 520, 340, Rgb(80, 140, 60), rng);
  LeafyTree(c, 700, 560, 300, Rgb(90, 150, 70), rng);
  // Bench.
  c.Rect(480, 470, 590, 478, Rgb(130, 90, 60));
  c.Rect(480, 452, 590, 460, Rgb(130, 90, 60));
  c.Rect(486, 478, 492, 500, Rgb(50, 50, 55));
  c.Rect(578, 478, 584, 500, Rgb(50, 50, 55));
  Grain(c, 0.02, 10);
  Vignette(c, 0.2);
  return c.Finish();
}

Image Beach() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Sky(c, 300, {Rgb(60, 140, 220), Rgb(170, 215, 245)});
  Clouds(c, 40, 240, Rgb(255, 255, 255), 0.7, 7, 4);
  c.Glow(640, 90, 90, Rgb(255, 250, 220), 0.7);
  c.Rect(0, 300, W, 420, Vertical(300, 420, {Rgb(40, 110, 170), Rgb(60, 170, 190)}));
  c.ShadeRows(300, 420, [](double x, double y, Colour old) {
    const double n = Fbm(x / 40, y / 2, 77, 3);
    return Mix(old, Rgb(220, 240, 250), std::clamp((n - 0.62) * 2, 0.0, 0.5));
  });
  // Foam line and sand.
  std::vector<Point> shore;
  for (int i = 0; i <= 100; ++i) shore.push_back({W * i / 100.0, 420 + 18 * std::sin(i * 0.2) + 10 * Fbm(i / 10.0, 0, 5, 3)});
  auto sand = shore;
  sand.push_back({W, H});
  sand.push_back({0, H});
  c.Poly(sand, Vertical(420, H, {Rgb(240, 224, 180), Rgb(220, 196, 150)}));
  for (std::size_t i = 0; i + 1 < shore.size(); ++i) c.Line(shore[i], shore[i + 1], 4, Rgb(250, 252, 250), 0.8);
  // Palm tree.
  Rng rng(1241);
  Point p{140, 600};
  for (int i = 0; i < 20; ++i) {
    const Point q{p.x + 4 + i * 0.5, p.y - 20};
    c.Line(p, q, 18 - i * 0.4, Rgb(120, 90, 60));
    p = q;
  }
  for (int f = 0; f < 8; ++f) {
    const double a = -M_PI / 2 + (f - 3.5) * 0.42;
    std::vector<Point> leaf;
    for (int s = 0; s <= 10; ++s) {
      const double t = s / 10.0;
      const double droop = t * t * 80;
      leaf.push_back({p.x + std::cos(a) * 150 * t, p.y + std::sin(a) * 120 * t + droop + 12 * std::sin(t * M_PI)});
    }
    for (int s = 10; s >= 0; --s) {
      const double t = s / 10.0;
      const double droop = t * t * 80;
      leaf.push_back({p.x + std::cos(a) * 150 * t, p.y + std::sin(a) * 120 * t + droop - 12 * std::sin(t * M_PI)});
    }
    c.Poly(leaf, Rgb(50, 120 + f * 6, 50));
  }
  Grain(c, 0.02, 11);
  return c.Finish();
}

Image Mountains() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Sky(c, 380, {Rgb(70, 120, 200), Rgb(190, 215, 240)});
  Clouds(c, 30, 180, Rgb(255, 255, 255), 0.6, 13);
  // Far snowy range, nearer ranges, lake.
  c.Poly(Ridge(380, 260, 2.2, 21), [](double x, double y) {
    const double snow = std::clamp((250 - y) / 40 + (Fbm(x / 20, y / 20, 3, 3) - 0.5), 0.0, 1.0);
    return Mix(Mix(Rgb(120, 130, 160), Rgb(90, 100, 130), (x / 800)), Rgb(245, 248, 255), snow);
  });
  c.Poly(Ridge(390, 130, 2.5, 22), Vertical(250, 390, {Rgb(70, 100, 90), Rgb(50, 80, 60)}));
  Rng rng(1242);
  for (int i = 0; i < 60; ++i) Conifer(c, rng.Range(0, 800), 392 + rng.Range(0, 6), rng.Range(20, 45), Rgb(30, 70, 45), rng);
  Reflect(c, 392, 520, Rgb(40, 80, 110), 0.25, 31);
  c.Rect(0, 515, W, H, Vertical(515, H, {Rgb(110, 130, 70), Rgb(80, 100, 50)}));
  for (int i = 0; i < 8; ++i) Conifer(c, rng.Range(0, 800), 600, rng.Range(120, 200), Rgb(24, 60, 36), rng);
  Grain(c, 0.02, 12);
  return c.Finish();
}

Image Office() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1243);
  // Back wall with a big window showing a skyline.
  c.Rect(0, 0, W, H, Vertical(0, H, {Rgb(232, 230, 222), Rgb(210, 206, 196)}));
  c.Rect(120, 60, 680, 330, Vertical(60, 330, {Rgb(130, 180, 230), Rgb(210, 230, 245)}));
  for (int i = 0; i < 14; ++i) {
    const double bx = 120 + i * 42 + rng.Range(-5, 5), bh = rng.Range(60, 200);
    c.Rect(bx, 330 - bh, bx + rng.Range(30, 44), 330, Mix(Rgb(120, 140, 170), Rgb(180, 190, 205), rng.Unit()));
  }
  for (double x = 120; x <= 680; x += 140) c.Rect(x - 4, 60, x + 4, 330, Rgb(90, 94, 100));
  c.Rect(112, 52, 688, 62, Rgb(90, 94, 100));
  c.Rect(112, 328, 688, 340, Rgb(90, 94, 100));
  // Floor and desk.
  c.Rect(0, 420, W, H, Vertical(420, H, {Rgb(150, 140, 130), Rgb(110, 100, 92)}));
  c.Poly({{80, 430}, {720, 430}, {780, 500}, {20, 500}}, Vertical(430, 500, {Rgb(170, 120, 80), Rgb(140, 96, 62)}));
  c.Rect(20, 500, 780, 516, Rgb(110, 76, 50));
  c.Rect(60, 516, 80, 600, Rgb(70, 70, 74));
  c.Rect(720, 516, 740, 600, Rgb(70, 70, 74));
  // Monitor, keyboard, mug, plant, lamp.
  c.Rect(300, 300, 500, 420, Rgb(30, 32, 36));
  c.Rect(308, 308, 492, 412, Vertical(308, 412, {Rgb(60, 120, 200), Rgb(30, 60, 120)}));
  c.Rect(390, 420, 410, 445, Rgb(50, 52, 56));
  c.Rect(360, 445, 440, 452, Rgb(50, 52, 56));
  c.Poly({{320, 462}, {480, 462}, {490, 478}, {310, 478}}, Rgb(220, 220, 224));
  c.Rect(560, 438, 590, 472, Rgb(240, 240, 236));
  c.Ellipse(598, 455, 10, 10, Rgb(240, 240, 236));
  c.Poly({{150, 470}, {200, 470}, {192, 430}, {158, 430}}, Rgb(200, 120, 70));
  for (int i = 0; i < 9; ++i) {
    const double a = -M_PI / 2 + (i - 4) * 0.3;
    c.Ellipse(175 + std::cos(a) * 40, 400 + std::sin(a) * 30, 14, 30, Rgb(60, 140, 70));
  }
  c.Glow(400, 40, 300, Rgb(255, 250, 230), 0.15);
  Grain(c, 0.015, 13);
  Vignette(c, 0.3);
  return c.Finish();
}

Image HarbourDusk() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1244);
  Sky(c, 360, {Rgb(40, 40, 90), Rgb(150, 80, 120), Rgb(250, 150, 80), Rgb(255, 200, 120)});
  Clouds(c, 60, 250, Rgb(90, 50, 90), 0.6, 17, 5);
  c.Glow(500, 360, 220, Rgb(255, 160, 80), 0.6);
  // Town on the far shore with lights.
  c.Poly(Ridge(360, 40, 3, 41), Rgb(50, 40, 60));
  for (int i = 0; i < 30; ++i) {
    const double x = rng.Range(0, 800), h = rng.Range(15, 60);
    c.Rect(x, 360 - h, x + rng.Range(12, 30), 362, Rgb(40, 34, 52));
    if (rng.Chance(0.7)) c.Rect(x + 3, 360 - h + 5, x + 7, 360 - h + 9, Rgb(255, 210, 120));
  }
  Reflect(c, 362, H, Rgb(40, 40, 80), 0.3, 33);
  // Boats with masts in silhouette.
  for (int b = 0; b < 4; ++b) {
    const double x = 120 + b * 170 + rng.Range(-20, 20), y = 430 + b % 2 * 40;
    c.Poly({{x - 60, y}, {x + 60, y}, {x + 45, y + 22}, {x - 50, y + 22}}, Rgb(25, 20, 35));
    c.Line({x, y}, {x, y - 150}, 3, Rgb(25, 20, 35));
    c.Line({x, y - 140}, {x + 50, y - 5}, 1.2, Rgb(25, 20, 35));
    c.Ellipse(x, y - 150, 3, 3, Rgb(255, 220, 150));
  }
  // Pier with lamps.
  c.Poly({{0, 520}, {800, 520}, {800, 600}, {0, 600}}, Rgb(30, 24, 36));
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
  Sky(c, 300, {Rgb(90, 150, 230), Rgb(220, 235, 250)});
  Clouds(c, 20, 220, Rgb(255, 255, 255), 0.9, 19, 4);
  const Colour fields[] = {Rgb(140, 180, 70), Rgb(210, 190, 90), Rgb(100, 160, 70), Rgb(180, 200, 90), Rgb(90, 140, 60)};
  for (int i = 0; i < 5; ++i)
    c.Poly(Ridge(300 + i * 60, 50, 1.0, 50 + static_cast<std::uint64_t>(i)), fields[i]);
  // Farmhouse.
  c.Rect(480, 340, 560, 390, Rgb(240, 230, 210));
  c.Poly({{470, 342}, {570, 342}, {520, 305}}, Rgb(170, 60, 50));
  c.Rect(510, 360, 526, 390, Rgb(110, 70, 50));
  for (int i = 0; i < 6; ++i) LeafyTree(c, rng.Range(300, 700), 350 + rng.Range(0, 20), rng.Range(40, 70), Rgb(60, 120, 50), rng);
  Grain(c, 0.02, 15);
  return c.Finish();
}

Image ForestLake() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1246);
  Sky(c, 320, {Rgb(120, 170, 220), Rgb(230, 220, 200)});
  Clouds(c, 30, 200, Rgb(255, 245, 235), 0.7, 23);
  c.Poly(Ridge(320, 90, 1.5, 71), Rgb(80, 110, 110));
  for (int i = 0; i < 80; ++i) Conifer(c, rng.Range(-20, 820), 322 + rng.Range(0, 8), rng.Range(40, 90), Mix(Rgb(40, 80, 50), Rgb(180, 100, 40), rng.Chance(0.3) ? 0.7 : 0.0), rng);
  Reflect(c, 326, H, Rgb(40, 70, 80), 0.2, 35);
  Grain(c, 0.02, 16);
  return c.Finish();
}

Image NightCity() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1247);
  Sky(c, 420, {Rgb(5, 8, 24), Rgb(20, 30, 70), Rgb(70, 60, 100)});
  for (int i = 0; i < 200; ++i) c.Ellipse(rng.Range(0, 800), rng.Range(0, 300), 0.8, 0.8, Rgb(255, 255, 240), rng.Range(0.3, 1));
  c.Ellipse(640, 90, 28, 28, Rgb(250, 248, 230));
  c.Glow(640, 90, 90, Rgb(200, 210, 255), 0.3);
  for (int layer = 0; layer < 2; ++layer)
    for (double x = -20; x < 820;) {
      const double w = rng.Range(40, 90), h = rng.Range(100, 300) * (layer ? 0.7 : 1);
      const Colour body = layer ? Rgb(24, 26, 40) : Rgb(14, 16, 28);
      c.Rect(x, 440 - h, x + w, 470, body);
      Windows(c, x, 440 - h, x + w, 470, 5, 7, 5, 7, Rgb(30, 34, 50), Rgb(255, 220, 140), 0.35, rng);
      x += w + rng.Range(-5, 10);
    }
  Reflect(c, 470, H, Rgb(10, 14, 30), 0.35, 37);
  return c.Finish();
}

Image Desert() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Sky(c, 320, {Rgb(60, 120, 200), Rgb(240, 220, 180)});
  c.Glow(200, 120, 120, Rgb(255, 250, 220), 0.7);
  const Colour sand[] = {Rgb(220, 170, 110), Rgb(230, 180, 120), Rgb(210, 150, 90), Rgb(235, 190, 130)};
  for (int i = 0; i < 4; ++i)
    c.Poly(Ridge(330 + i * 70, 70, 0.8, 80 + static_cast<std::uint64_t>(i)), [i, &sand](double x, double y) {
      const double ripple = 0.5 + 0.5 * std::sin(y * 0.6 + x * 0.05 + Fbm(x / 50, y / 50, 4, 2) * 6);
      return Mix(sand[i], Scale(sand[i], 0.85), ripple * 0.4);
    });
  Grain(c, 0.02, 17);
  return c.Finish();
}

Image WinterVillage() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Rng rng(1249);
  Sky(c, 340, {Rgb(150, 170, 200), Rgb(225, 230, 240)});
  c.Poly(Ridge(340, 140, 2, 91), Rgb(200, 210, 225));
  c.Rect(0, 360, W, H, Vertical(360, H, {Rgb(240, 244, 250), Rgb(215, 225, 238)}));
  for (int h = 0; h < 5; ++h) {
    const double x = 100 + h * 140, y = 420 + (h % 2) * 30;
    c.Rect(x, y - 60, x + 90, y, Rgb(170, 90, 70));
    c.Poly({{x - 10, y - 58}, {x + 100, y - 58}, {x + 45, y - 110}}, Rgb(245, 248, 255));
    c.Rect(x + 20, y - 40, x + 36, y - 24, Rgb(255, 210, 120));
    c.Rect(x + 56, y - 40, x + 72, y - 24, Rgb(255, 210, 120));
  }
  for (int i = 0; i < 10; ++i) Conifer(c, rng.Range(0, 800), 380 + rng.Range(0, 200), rng.Range(60, 120), Rgb(40, 80, 60), rng);
  for (int i = 0; i < 400; ++i) c.Ellipse(rng.Range(0, 800), rng.Range(0, 600), 1.4, 1.4, Rgb(255, 255, 255), 0.8);
  return c.Finish();
}

Image Lighthouse() {
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  Sky(c, 380, {Rgb(60, 70, 130), Rgb(230, 130, 90), Rgb(255, 200, 120)});
  Clouds(c, 60, 260, Rgb(120, 70, 100), 0.5, 29, 5);
  c.Glow(300, 380, 140, Rgb(255, 180, 90), 0.7);
  c.Rect(0, 380, W, H, Vertical(380, H, {Rgb(200, 120, 90), Rgb(40, 50, 90)}));
  // Cliff and lighthouse.
  c.Poly({{480, 600}, {520, 400}, {600, 360}, {800, 350}, {800, 600}}, Rgb(60, 50, 50));
  c.Poly({{640, 360}, {680, 360}, {672, 220}, {648, 220}}, Rgb(240, 236, 230));
  c.Rect(642, 200, 678, 222, Rgb(200, 40, 40));
  c.Glow(660, 195, 60, Rgb(255, 240, 180), 0.9);
  return c.Finish();
}

}  // namespace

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
