/*
 * Fonts opens six DejaVu faces in one FreeType library when it is built. Glyph sets the size,
 * renders one character and copies its bitmap into a 0..1 coverage grid. Measure and Draw walk a
 * string byte by byte through Glyph and move the pen by each advance. A face that fails to open
 * stays null and its glyphs come back empty while the other faces still work; error_ keeps only
 * the latest failure.
 */
#include "tools/assetgen/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace assetgen {

struct Fonts::Impl {
  FT_Library library = nullptr;
  // Indexed by the Face enum value, in the same order as kFiles.
  FT_Face faces[6] = {};
};

namespace {
const char* kFiles[6] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                         "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};
}

Fonts::Fonts(std::string dir) : impl_(std::make_unique<Impl>()) {
  // Without a library no face is opened, so every glyph comes back empty.
  if (FT_Init_FreeType(&impl_->library) != 0) {
    error_ = "FreeType could not start";
    impl_->library = nullptr;
    return;
  }
  for (int i = 0; i < 6; ++i) {
    const std::string path = dir + "/" + kFiles[i];
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->faces[i]) != 0) {
      error_ = "cannot open font " + path;
      impl_->faces[i] = nullptr;
    }
  }
}

Fonts::~Fonts() {
  for (auto* f : impl_->faces)
    if (f) FT_Done_Face(f);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

// False once any step of opening failed.
bool Fonts::ok() const { return error_.empty(); }

GlyphCoverage Fonts::Glyph(Face face, double pixel_size, char32_t ch, bool mono) {
  GlyphCoverage g;
  FT_Face f = impl_->faces[static_cast<int>(face)];
  if (!f) return g;
  // The size is given in 26.6 fixed point at 72 dpi, so one point is one pixel; e.g. 11 pixels
  // becomes 704.
  FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(pixel_size * 64)), 72, 72);
  const FT_Int32 flags = FT_LOAD_RENDER | (mono ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : 0);
  if (FT_Load_Char(f, ch, flags) != 0) return g;
  const FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // The advance is in 26.6 fixed point, so dividing by 64 gives pixels.
  g.advance = slot->advance.x / 64.0;
  g.cover.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
  for (int y = 0; y < g.rows; ++y) {
    // pitch is the byte length of one bitmap row, which can exceed width.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      double v;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // A 1-bit rendering packs eight pixels per byte, most significant bit first.
        v = (row[x / 8] >> (7 - x % 8)) & 1 ? 1.0 : 0.0;
      } else {
        v = row[x] / 255.0;
      }
      g.cover[static_cast<std::size_t>(y * g.width + x)] = v;
    }
  }
  return g;
}

double Fonts::Measure(Face face, double pixel_size, std::string_view text) {
  double w = 0;
  // Each byte is taken as one code point, which matches Latin-1 text.
  for (unsigned char ch : text) w += Glyph(face, pixel_size, ch).advance;
  return w;
}

double Fonts::Draw(Image& img, Face face, double pixel_size, std::string_view text, double x,
                   double y, Colour c, double opacity) {
  const int baseline = static_cast<int>(std::lround(y));
  for (unsigned char ch : text) {
    const GlyphCoverage g = Glyph(face, pixel_size, ch);
    const int ox = static_cast<int>(std::lround(x)) + g.left;
    // top grows upwards, so the bitmap's first row lies top pixels above the baseline.
    const int oy = baseline - g.top;
    for (int j = 0; j < g.rows; ++j)
      for (int i = 0; i < g.width; ++i)
        img.Blend(ox + i, oy + j, c, g.cover[static_cast<std::size_t>(j * g.width + i)] * opacity);
    x += g.advance;
  }
  return x;
}

void Fonts::DrawCentred(Image& img, Face face, double pixel_size, std::string_view text,
                        double cx, double y, Colour c, double opacity) {
  // Measure renders every glyph once more, so centred text is rendered twice.
  Draw(img, face, pixel_size, text, cx - Measure(face, pixel_size, text) / 2, y, c, opacity);
}

}  // namespace assetgen
