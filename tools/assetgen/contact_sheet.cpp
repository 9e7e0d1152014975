/*
 * Lays every picture out in an eight-column grid of cells. Each one is scaled into a 200x150 box,
 * drawn over a checkerboard that shows transparency, and labelled underneath with its file name
 * and size.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/generators.h"
#include "tools/assetgen/raster.h"

namespace assetgen {

Image MakeContactSheet(const std::vector<std::pair<std::string, Image>>& pictures, Fonts& fonts) {
  constexpr int kCellW = 210, kCellH = 186, kThumbW = 200, kThumbH = 150, kCols = 8;
  // Rows round up, and an empty list still gets one row, so the sheet is never zero high.
  const int rows = (static_cast<int>(pictures.size()) + kCols - 1) / kCols;
  Image sheet(kCols * kCellW, std::max(1, rows) * kCellH, Rgb(96, 100, 108));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const auto& [name, pic] = pictures[i];
    const int cx = static_cast<int>(i % kCols) * kCellW, cy = static_cast<int>(i / kCols) * kCellH;
    // Small pictures are enlarged by whole steps so their pixels stay
    // visible; large ones are reduced to fit.
    double k = std::min(static_cast<double>(kThumbW) / pic.width(), static_cast<double>(kThumbH) / pic.height());
    // e.g. a 32x32 icon gives min(6.25, 4.6875) = 4.6875, which floors to 4 and makes a 128x128
    // thumbnail.
    if (k > 1) k = std::floor(k);
    const int w = std::max(1, static_cast<int>(pic.width() * k));
    const int h = std::max(1, static_cast<int>(pic.height() * k));
    Image thumb(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Enlarging copies the nearest source pixel, colour and alpha, by dividing by k; when
        // reducing, this loop does nothing and the bilinear Resized below fills the thumbnail.
        if (k >= 1) {
          thumb.Set(x, y, pic.At(static_cast<int>(x / k), static_cast<int>(y / k)));
          thumb.SetAlpha(x, y, pic.AlphaAt(static_cast<int>(x / k), static_cast<int>(y / k)));
        }
      }
    if (k < 1) thumb = pic.Resized(w, h);
    // Checkerboard under transparent pixels.
    const int ox = cx + (kCellW - w) / 2, oy = cy + 4 + (kThumbH - h) / 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Squares 6 pixels wide alternate between light and dark grey.
        const Colour back = ((x / 6 + y / 6) % 2) ? Rgb(200, 200, 200) : Rgb(150, 150, 150);
        sheet.Set(ox + x, oy + y, Mix(back, thumb.At(x, y), thumb.AlphaAt(x, y)));
      }
    std::string label = name;
    const auto slash = label.rfind('/');
    // Only the part after the last slash is shown.
    if (slash != std::string::npos) label = label.substr(slash + 1);
    label += "  " + std::to_string(pic.width()) + "x" + std::to_string(pic.height());
    fonts.DrawCentred(sheet, Face::kSans, 11, label, cx + kCellW / 2.0, cy + kThumbH + 22,
                      Rgb(255, 255, 255));
  }
  sheet.Clamp();
  return sheet;
}

}  // namespace assetgen
