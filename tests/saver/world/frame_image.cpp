/*
 * Converts rendered RGBA frames to and from PNG files through FreeImage, and measures how far two
 * frames differ. Saving and loading each reorder channels and rows to match FreeImage's layout,
 * and comparison walks both byte buffers pixel by pixel.
 */
#include "frame_image.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace saver_test {

bool SavePng(const Frame& f, const std::string& path) {
  std::vector<std::uint8_t> bgra(f.rgba);
  // FreeImage takes raw bits as BGRA, so red and blue trade places in a copy, leaving the caller's
  // frame untouched.
  for (std::size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  FIBITMAP* image = FreeImage_ConvertFromRawBits(
      bgra.data(), static_cast<int>(f.width), static_cast<int>(f.height),
      static_cast<int>(f.width * 4), 32, 0xFF0000, 0x00FF00, 0x0000FF, TRUE);
  if (!image) return false;
  const bool ok = FreeImage_Save(FIF_PNG, image, path.c_str(), 0);
  FreeImage_Unload(image);
  return ok;
}

Frame LoadPng(const std::string& path) {
  Frame f;
  FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str(), 0);
  if (!loaded) return f;
  FIBITMAP* image = FreeImage_ConvertTo32Bits(loaded);
  FreeImage_Unload(loaded);
  if (!image) return f;
  f.width = FreeImage_GetWidth(image);
  f.height = FreeImage_GetHeight(image);
  f.rgba.resize(static_cast<std::size_t>(f.width) * f.height * 4);
  for (std::uint32_t y = 0; y < f.height; ++y) {
    const BYTE* row = FreeImage_GetScanLine(image, static_cast<int>(f.height - 1 - y));
    for (std::uint32_t x = 0; x < f.width; ++x) {
      std::uint8_t* out = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
      out[0] = row[x * 4 + FI_RGBA_RED];
      out[1] = row[x * 4 + FI_RGBA_GREEN];
      out[2] = row[x * 4 + FI_RGBA_BLUE];
      // Alpha is always set opaque, dropping any transparency in the file.
      out[3] = 255;
    }
  }
  FreeImage_Unload(image);
  return f;
}

FrameDifference CompareFrames(const Frame& frame, const Frame& reference) {
  FrameDifference result;
  // Only the shorter buffer's length is compared, so a size mismatch goes unreported.
  const std::size_t bytes = std::min(frame.rgba.size(), reference.rgba.size());
  if (bytes == 0) return result;
  double total = 0;
  std::size_t differing = 0;
  for (std::size_t p = 0; p + 3 < bytes; p += 4) {
    int d = 0;
    // Alpha is ignored; frame (10,200,30) against (40,190,30) gives d = 30, which counts as
    // differing.
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(frame.rgba[p + c] - reference.rgba[p + c]));
    total += d;
    differing += d > 24;
  }
  const double pixels = static_cast<double>(bytes / 4);
  result.mean = total / pixels;
  result.differing_share = static_cast<double>(differing) / pixels;
  return result;
}

}  // namespace saver_test
