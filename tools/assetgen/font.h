#pragma once
// Text drawn with FreeType from the DejaVu fonts of the system (the only
// outside input the generator uses).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

// The DejaVu faces we draw with; files of Debian's fonts-dejavu-core.
enum class Face { kSans, kSansBold, kMono, kMonoBold, kSerif, kSerifBold };

// A coverage bitmap of one glyph: left/top are offsets from the pen
// position and the baseline (top grows upwards, as FreeType gives it).
struct GlyphCoverage {
  int width = 0, rows = 0, left = 0, top = 0;
  double advance = 0;
  std::vector<double> cover;  // rows × width, 0..1
};

class Fonts {
 public:
  // dir holds the DejaVu .ttf files. Fails (ok() false) when FreeType or a
  // face cannot be opened.
  explicit Fonts(std::string dir);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  bool ok() const;
  const std::string& error() const { return error_; }

  // One glyph at a pixel size; mono gives a 1-bit rendering (0 or 1).
  GlyphCoverage Glyph(Face face, double pixel_size, char32_t ch, bool mono = false);
  // Width of a line of Latin-1 text in pixels.
  double Measure(Face face, double pixel_size, std::string_view text);
  // Draws text with its baseline at y, starting at x; returns the end x.
  double Draw(Image& img, Face face, double pixel_size, std::string_view text, double x,
              double y, Colour c, double opacity = 1.0);
  // Draws text centred on cx.
  void DrawCentred(Image& img, Face face, double pixel_size, std::string_view text, double cx,
                   double y, Colour c, double opacity = 1.0);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace assetgen
