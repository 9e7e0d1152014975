// The corridor's textures: clock digits, the glyph font sheet, the coded
// world's glyph pictures, floor, ceiling, lamp, banners and the small
// effect pictures.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/generators.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/raster.h"
#include "tools/assetgen/rng.h"

namespace assetgen {

namespace {

// Stamps a glyph's coverage onto an image, additively or blended.
void StampGlyph(Image& img, const GlyphCoverage& g, int x, int y, Colour c, double opacity,
                bool mirrored = false) {
  for (int j = 0; j < g.rows; ++j)
    for (int i = 0; i < g.width; ++i) {
      const int src = mirrored ? g.width - 1 - i : i;
      img.Blend(x + i, y + j, c, g.cover[static_cast<std::size_t>(j * g.width + src)] * opacity);
    }
}

// A light character centred on a black 64×64 square, with a faint halo so
// it reads well when added over the scene.
Image CharacterTile(Fonts& fonts, char ch) {
  constexpr int kScale = 4;
  Image big(64 * kScale, 64 * kScale);
  const double size = 50 * kScale;
  const GlyphCoverage g = fonts.Glyph(Face::kSansBold, size, static_cast<unsigned char>(ch));
  // Digits share one baseline so the clock's characters line up.
  const double baseline = 52 * kScale;
  const int x = static_cast<int>(std::lround((64 * kScale - g.advance) / 2.0)) + g.left;
  const int y = static_cast<int>(baseline) - g.top;
  StampGlyph(big, g, x, y, {0.93, 0.97, 1.0}, 1.0);
  Image img = big.Downsample(kScale);
  // Halo: blur of the glyph added in a cool tint.
  Image halo = img;
  for (int pass = 0; pass < 3; ++pass) {
    Image next = halo;
    for (int yy = 0; yy < 64; ++yy)
      for (int xx = 0; xx < 64; ++xx) {
        Colour s;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) s = Add(s, halo.At(xx + dx, yy + dy));
        next.Set(xx, yy, Scale(s, 1.0 / 25));
      }
    halo = next;
  }
  img.Apply([&](int xx, int yy, Colour c) {
    const Colour h = halo.At(xx, yy);
    return Add(c, {h.r * 0.25, h.g * 0.45, h.b * 0.6});
  });
  img.Clamp();
  return img;
}

Image GlyphFontSheet(Fonts& fonts) {
  Image sheet(256, 256);
  for (int i = 0; i < 90; ++i) {
    const int col = i % 16, row = i / 16;
    const char32_t ch = static_cast<char32_t>(32 + i);
    const GlyphCoverage g = fonts.Glyph(Face::kMonoBold, 19, ch, true);
    // Centre in the 16×24 cell, baseline 18 pixels down; mirrored, as the
    // code streams show their characters.
    const int x = col * 16 + (16 - g.width) / 2;
    const int y = row * 24 + 18 - g.top;
    for (int j = 0; j < g.rows; ++j)
      for (int k = 0; k < g.width; ++k) {
        if (g.cover[static_cast<std::size_t>(j * g.width + (g.width - 1 - k))] < 0.5) continue;
        const int px = x + k, py = y + j;
        if (px < col * 16 || px >= col * 16 + 16 || py < row * 24 || py >= row * 24 + 24) continue;
        sheet.Set(px, py, {1, 1, 1});
      }
  }
  return sheet;
}

// Dense green glyph code on black: columns of falling characters with a
// bright head and a fading tail. The grid divides the picture exactly and
// the streams wrap around, so the picture repeats without a seam (the
// coded world scrolls it across the faces of its box).
Image CodePicture(Fonts& fonts, std::uint64_t seed) {
  Rng rng(seed);
  Image img(256, 256);
  constexpr int cols = 25, rows = 20;
  const double cell_w = 256.0 / cols, cell_h = 256.0 / rows;
  static const char kChars[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ*+=<>:;#$%&@";
  for (int c = 0; c < cols; ++c) {
    int row = rng.Below(rows);
    int covered = 0;
    while (covered < rows) {
      const int len = 6 + rng.Below(12);
      const int gap = 1 + rng.Below(5);
      for (int k = 0; k < len && covered + k < rows; ++k) {
        const int r = (row + k) % rows;
        const bool head = k == len - 1;
        const double fade = static_cast<double>(k + 1) / len;
        const Colour col = head ? Colour{0.75, 1.0, 0.82}
                                : Colour{0.08 * fade, 0.25 + 0.7 * fade, 0.12 * fade};
        const char ch = kChars[rng.Below(static_cast<int>(sizeof kChars) - 1)];
        const GlyphCoverage g = fonts.Glyph(Face::kMonoBold, 12, static_cast<unsigned char>(ch));
        const int x = static_cast<int>(c * cell_w + (cell_w - g.width) / 2);
        const int y = static_cast<int>(r * cell_h + 11 - g.top);
        StampGlyph(img, g, x, y, col, 0.6 + 0.4 * fade, true);
        if (head) AddGlow(img, c * cell_w + cell_w / 2, r * cell_h + cell_h / 2, 9, {0.2, 0.8, 0.35}, 0.25);
      }
      covered += len + gap;
      row = (row + len + gap) % rows;
    }
  }
  img.Clamp();
  return img;
}

// Pale polished stone in 2 × 2 tiles; every noise field wraps at the
// picture's edge so the floor repeats without seams.
Image FloorTexture() {
  Image img(256, 256);
  img.Apply([](int x, int y, Colour) {
    const double u = x / 256.0 * 8, v = y / 256.0 * 8;
    const double cloud = Fbm(u, v, 11, 4, 0.55, 8);
    const double vein_field = Fbm(u * 0.5 + 3.1, v * 0.5, 12, 4, 0.5, 4) * 6.0;
    const double vein = std::pow(std::fabs(std::sin((u + v) * 0.9 + vein_field)), 12.0);
    const int tile = ((x / 128) + (y / 128)) % 2;
    Colour base = tile ? Rgb(232, 228, 220) : Rgb(222, 219, 214);
    base = Mix(base, Rgb(200, 196, 190), cloud * 0.35);
    base = Mix(base, Rgb(176, 170, 165), vein * 0.35);
    // Grout lines centred on the tile edges (x or y at 0 and 128).
    const auto edge = [](int p) {
      const int m = p % 128;
      return m == 0 || m == 127;
    };
    if (edge(x) || edge(y)) base = Mix(base, Rgb(150, 146, 140), 0.7);
    return base;
  });
  return img;
}

// A ceiling panel shown once per corridor segment: off-white acoustic tile
// with a bevelled frame.
Image CeilingTexture() {
  Image img(256, 256);
  img.Apply([](int x, int y, Colour) {
    const double n = Fbm(x / 32.0, y / 32.0, 21, 3);
    Colour c = Mix(Rgb(240, 240, 236), Rgb(228, 228, 222), n);
    const int d = std::min(std::min(x, y), std::min(255 - x, 255 - y));
    if (d < 6) c = Rgb(205, 205, 200);
    else if (d < 9) c = (x < y) == (x < 255 - y) ? Rgb(250, 250, 248) : Rgb(214, 214, 208);
    else if (d > 18 && (x % 8 == 3) && (y % 8 == 3)) c = Mix(c, Rgb(190, 190, 186), 0.6);
    return c;
  });
  return img;
}

// The lamp glow: a warm-white centre fading to black at the edge.
Image LampTexture() {
  Image img(256, 256);
  img.Apply([](int x, int y, Colour) {
    const double d = std::hypot(x + 0.5 - 128, y + 0.5 - 128) / 128.0;
    if (d >= 1) return Colour{};
    const double falloff = std::pow(1 - d, 2.2);
    const double core = std::pow(std::max(0.0, 1 - d / 0.22), 1.5);
    Colour c = Scale(Rgb(255, 236, 200), falloff * 1.1);
    return Add(c, Scale(Rgb(255, 255, 250), core));
  });
  img.Clamp();
  return img;
}

Image Banner(Fonts& fonts, const std::string& text, Colour fg, Colour bg, Colour frame,
             bool hazard) {
  Image img(256, 32, bg);
  if (hazard) {
    for (int side = 0; side < 2; ++side) {
      const double x0 = side ? 232 : 0;
      for (int k = -2; k < 6; ++k) {
        const double sx = x0 + k * 8;
        FillPolygon(img, {{sx, 32}, {sx + 4, 32}, {sx + 16, 0}, {sx + 12, 0}}, Rgb(240, 196, 20));
      }
      FillRect(img, side ? 230 : 24, 0, side ? 232 : 26, 32, bg);
    }
    FillRect(img, 26, 0, 230, 32, bg);
  }
  FillRect(img, 1, 1, 255, 2, frame);
  FillRect(img, 1, 30, 255, 31, frame);
  double size = 15;
  while (fonts.Measure(Face::kSansBold, size, text) > (hazard ? 196 : 240) && size > 8) size -= 0.5;
  fonts.DrawCentred(img, Face::kSansBold, size, text, 128, 21.5, fg);
  return img;
}

Image SparkTexture() {
  Image img(64, 64);
  AddGlow(img, 32, 32, 31, Rgb(255, 150, 40), 0.9, 2.5);
  AddGlow(img, 32, 32, 14, Rgb(255, 230, 170), 1.0, 1.5);
  img.Clamp();
  return img;
}

Image GlintTexture() {
  Image img(64, 64);
  img.Apply([](int x, int y, Colour) {
    const double dx = std::fabs(x + 0.5 - 32) / 32, dy = std::fabs(y + 0.5 - 32) / 32;
    const double r = std::hypot(dx, dy);
    const double star = std::max(0.0, 1 - dx * 9 - dy) + std::max(0.0, 1 - dy * 9 - dx);
    const double core = std::max(0.0, 1 - r * 3.5);
    const double v = std::min(1.0, star * 0.8 + core);
    return Colour{v * 0.85, v * 0.95, v};
  });
  return img;
}

// The unfinished world's patch: the classic "texture missing" checker.
Image PatchTexture() {
  Image img(64, 64);
  img.Apply([](int x, int y, Colour) {
    return ((x / 8) + (y / 8)) % 2 ? Colour{1, 1, 1} : Colour{};
  });
  return img;
}

std::vector<Colour> FirePalette() {
  std::vector<Colour> p;
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    p.push_back({std::min(1.0, t * 2.2), std::clamp(t * 1.8 - 0.35, 0.0, 1.0),
                 std::clamp(t * 2.5 - 1.5, 0.0, 1.0)});
  }
  return p;
}

Image MuzzleFlash() {
  Image img(64, 64);
  Rng rng(404);
  // Spikes of varying length around a hot core.
  for (int k = 0; k < 9; ++k) {
    const double a = 2 * M_PI * k / 9 + rng.Range(-0.2, 0.2);
    const double len = rng.Range(18, 31);
    const double w = rng.Range(0.18, 0.3);
    const Point tip{32 + std::cos(a) * len, 32 + std::sin(a) * len};
    const Point l{32 + std::cos(a + w) * 7, 32 + std::sin(a + w) * 7};
    const Point r{32 + std::cos(a - w) * 7, 32 + std::sin(a - w) * 7};
    FillPolygon(img, {l, tip, r}, Rgb(255, 170, 40), 0.9);
  }
  AddGlow(img, 32, 32, 24, Rgb(255, 200, 80), 0.8, 1.6);
  AddGlow(img, 32, 32, 11, Rgb(255, 255, 230), 1.2, 1.0);
  img.Clamp();
  return img;
}

Image NoiseTexture() {
  Image img(128, 128);
  Rng rng(402);
  for (int y = 0; y < 128; ++y) {
    const double line = rng.Chance(0.1) ? rng.Range(0.2, 0.5) : 0.0;
    for (int x = 0; x < 128; ++x) {
      double v = rng.Unit();
      v = v * v * 0.85 + line;
      if (y % 2) v *= 0.75;
      img.Set(x, y, {v, v, v * 1.05});
    }
  }
  img.Clamp();
  return img;
}

// Pale wall panel for one corridor segment (the whole panel spans the
// picture once): cream plaster above a wainscot, seams at both ends.
// The door casing as it is painted on the walls, in panel units (across
// from the opening's middle, up from the floor): the outline of the door
// surround model, which frames the door in use in its opening. Shut doors
// show their leaves inside it.
constexpr double kCasingInner = 4.05, kCasingOuter = 4.75;
constexpr double kCasingHeadBottom = 8.1, kCasingTop = 8.5;

// The casing's colour at a point across its width (0 at the outer edge,
// 1 at the inner), with the surround texture's grain, darker edges and
// grooves.
Colour CasingColour(double across, double noise_x, double noise_y) {
  const double n = Fbm(noise_x, noise_y, 51, 3);
  Colour c = Mix(Rgb(246, 244, 238), Rgb(232, 229, 222), n);
  if (across < 0.05 || across > 0.95) c = Scale(c, 0.9);
  if (std::fabs(across - 0.16) < 0.03 || std::fabs(across - 0.84) < 0.03) c = Scale(c, 0.85);
  return c;
}

// The wall panel: the whole texture spans one panel (17.322 x 12), its
// door opening at the bottom centre framed by a painted casing, so that
// walls with shut doors can be drawn as one face with the leaf in front.
Image WallTexture() {
  constexpr int kWidth = 256, kHeight = 256;
  constexpr double kHalfLength = 8.661, kPanelHeight = 12.0;
  constexpr double kx = kWidth / 256.0, ky = kHeight / 256.0;  // against a 256 picture
  Image img(kWidth, kHeight);
  img.Apply([&](int x, int y, Colour) {
    const double n = Fbm(x / (24.0 * kx), y / (24.0 * ky), 31, 4, 0.5, 0);
    Colour c = Mix(Rgb(238, 234, 224), Rgb(226, 221, 209), n);
    const double v = (y + 0.5) / kHeight;
    if (v > 0.70) {
      // Wainscot: slightly darker, with a panel groove every eighth of
      // the panel.
      c = Mix(Rgb(214, 208, 196), Rgb(204, 198, 186), n);
      const int groove = x % (kWidth / 8);
      if (groove < kWidth / 256) c = Rgb(186, 180, 168);
      else if (groove < kWidth / 128) c = Rgb(236, 232, 222);
    }
    if (v > 0.685 && v < 0.705) c = Rgb(196, 188, 172);  // dado rail
    if (v > 0.705 && v < 0.712) c = Rgb(246, 242, 232);
    if (v > 0.965) c = Rgb(150, 142, 130);  // skirting
    if (x < kWidth / 128 || x >= kWidth - kWidth / 128) c = Rgb(200, 194, 182);  // joints

    // Panel coordinates of the texel's centre: px across from the middle,
    // py up from the floor.
    const double px = std::fabs(((x + 0.5) / kWidth * 2.0 - 1.0) * kHalfLength);
    const double py = kPanelHeight * (1.0 - v);
    const double width = kCasingOuter - kCasingInner;
    const bool jamb = px >= kCasingInner && px < kCasingOuter && py < kCasingTop;
    const bool head = px < kCasingOuter && py >= kCasingHeadBottom && py < kCasingTop;
    if (head && (!jamb || kCasingTop - py < kCasingOuter - px)) {
      c = CasingColour((kCasingTop - py) / (kCasingTop - kCasingHeadBottom), x / (3.0 * kx),
                       y / (20.0 * ky));
    } else if (jamb) {
      c = CasingColour((kCasingOuter - px) / width, x / (20.0 * kx), y / (3.0 * ky));
    } else if ((px >= kCasingOuter && px < kCasingOuter + 0.06 && py < kCasingTop) ||
               (px < kCasingOuter + 0.06 && py >= kCasingTop && py < kCasingTop + 0.08)) {
      c = Scale(c, 0.92);  // the casing's shadow on the wall
    }
    return c;
  });
  return img;
}

// A door leaf in light oak with two raised panels; both faces of the door
// map the whole picture.
Image DoorTexture() {
  Image img(256, 256);
  img.Apply([](int x, int y, Colour) {
    const double grain = Fbm(x / 3.0, y / 60.0, 41, 4);
    const double ring = std::sin(y * 0.05 + x * 0.02 + grain * 9.0) * 0.5 + 0.5;
    Colour c = Mix(Rgb(196, 152, 102), Rgb(176, 128, 80), ring * 0.6 + grain * 0.3);
    const auto in_panel = [](int px, int py, int x0, int y0, int x1, int y1) {
      return px >= x0 && px < x1 && py >= y0 && py < y1;
    };
    for (const auto& p : {std::array<int, 4>{36, 24, 220, 112}, std::array<int, 4>{36, 136, 220, 236}}) {
      if (in_panel(x, y, p[0], p[1], p[2], p[3])) {
        const int d = std::min({x - p[0], y - p[1], p[2] - 1 - x, p[3] - 1 - y});
        if (d < 3) c = Scale(c, (x - p[0] < 3 || y - p[1] < 3) ? 0.78 : 1.12);
        else if (d < 10) c = Scale(c, 1.05);
      }
    }
    return c;
  });
  img.Clamp();
  return img;
}

Image SurroundTexture() {
  Image img(128, 128);
  img.Apply([](int x, int y, Colour) {
    const double n = Fbm(x / 40.0, y / 6.0, 51, 3);
    Colour c = Mix(Rgb(246, 244, 238), Rgb(232, 229, 222), n);
    if (x < 6 || x > 121) c = Scale(c, 0.9);
    if (x == 20 || x == 107) c = Scale(c, 0.85);
    return c;
  });
  return img;
}

Image StripTexture() {
  Image img(128, 128);
  img.Apply([](int x, int y, Colour) {
    const double brush = Fbm(x / 1.5, y / 60.0, 61, 3);
    const double sheen = 0.5 + 0.5 * std::cos((x - 64) / 64.0 * M_PI);
    Colour c = Mix(Rgb(176, 182, 190), Rgb(232, 236, 242), sheen * 0.8);
    c = Mix(c, Rgb(150, 156, 164), brush * 0.3);
    if (x < 3 || x > 124) c = Rgb(120, 124, 130);
    return c;
  });
  return img;
}

}  // namespace

void MakeSaverTextures(Content& out, Fonts& fonts) {
  for (int d = 0; d <= 9; ++d)
    out.WriteImage("textures/digit" + std::to_string(d) + ".jpg", ImageFormat::kJpeg,
                   CharacterTile(fonts, static_cast<char>('0' + d)));
  out.WriteImage("textures/colon.jpg", ImageFormat::kJpeg, CharacterTile(fonts, ':'));
  out.WriteImage("textures/point.jpg", ImageFormat::kJpeg, CharacterTile(fonts, '.'));
  out.WriteImage("textures/glyph-font.bmp", ImageFormat::kBmp1, GlyphFontSheet(fonts));
  for (int i = 1; i <= 4; ++i)
    out.WriteImage("textures/code" + std::to_string(i) + ".jpg", ImageFormat::kJpeg,
                   CodePicture(fonts, 390 + static_cast<std::uint64_t>(i)));
  out.WriteImage("textures/floor.jpg", ImageFormat::kJpeg, FloorTexture());
  out.WriteImage("textures/ceiling.jpg", ImageFormat::kJpeg, CeilingTexture());
  out.WriteImage("textures/lamp.jpg", ImageFormat::kJpeg, LampTexture());

  out.WriteImage("textures/banner-fake.bmp", ImageFormat::kBmp24,
                 Banner(fonts, "NOTHING HERE IS REAL", Rgb(235, 245, 255), Rgb(12, 24, 52),
                        Rgb(90, 140, 220), false));
  out.WriteImage("textures/banner-errors.bmp", ImageFormat::kBmp24,
                 Banner(fonts, "FATAL ERROR: WORLD DAMAGED", Rgb(255, 80, 60), Rgb(20, 4, 4),
                        Rgb(200, 40, 30), false));
  out.WriteImage("textures/banner-unfinished.bmp", ImageFormat::kBmp24,
                 Banner(fonts, "WORLD NOT FINISHED", Rgb(250, 220, 40), Rgb(16, 16, 16),
                        Rgb(250, 200, 20), true));
  out.WriteImage("textures/banner-agent.bmp", ImageFormat::kBmp24,
                 Banner(fonts, "THE AGENT HAS FOUND YOU", Rgb(120, 255, 150), Rgb(0, 0, 0),
                        Rgb(30, 120, 50), false));

  out.WriteImage("textures/spark.jpg", ImageFormat::kJpeg, SparkTexture());
  out.WriteImage("textures/patch.bmp", ImageFormat::kBmp1, PatchTexture());
  out.WriteImage("textures/glint.bmp", ImageFormat::kBmp24, GlintTexture());
  out.WriteImage("textures/muzzle-flash.bmp", ImageFormat::kBmp8, MuzzleFlash(), FirePalette());
  out.WriteImage("textures/noise.bmp", ImageFormat::kBmp24, NoiseTexture());
  out.WriteImage("textures/wall.jpg", ImageFormat::kJpeg, WallTexture());
  out.WriteImage("textures/door.jpg", ImageFormat::kJpeg, DoorTexture());
  out.WriteImage("textures/door-surround.jpg", ImageFormat::kJpeg, SurroundTexture());
  out.WriteImage("textures/strip.jpg", ImageFormat::kJpeg, StripTexture());
}

}  // namespace assetgen
