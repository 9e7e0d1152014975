/*
 * Decodes an uncompressed BMP held in memory into packed 0x00RRGGBB pixels. Header fields are read
 * little-endian at fixed offsets after an optional 14-byte file header; sizes, palette and pixel
 * area are checked against the buffer before the row loop, which then copies each pixel, turning
 * bottom-up files the right way round.
 */
#include "manager/core/dib_image.h"

#include <cstdlib>

namespace manager {
namespace {

// Little-endian reads; the caller has checked that at+1 or at+3 lies inside the span.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

constexpr int kMaxSide = 16384;

}  // namespace

std::optional<RgbImage> DecodeBitmap(std::span<const std::uint8_t> bytes) {
  std::size_t header = 0;
  std::size_t pixel_offset = 0;
  // Without the "BM" file header the data starts at the info header, and the pixel offset is
  // computed as the end of the palette.
  bool file_header = bytes.size() >= 14 && bytes[0] == 'B' && bytes[1] == 'M';
  if (file_header) {
    header = 14;
    pixel_offset = U32(bytes, 10);
  }
  if (bytes.size() < header + 40) return std::nullopt;
  std::uint32_t header_size = U32(bytes, header);
  // header_size is 40 for the basic info header and larger for later versions; the palette follows
  // it.
  if (header_size < 40 || header_size > bytes.size() - header) return std::nullopt;
  auto width = static_cast<std::int32_t>(U32(bytes, header + 4));
  auto height = static_cast<std::int32_t>(U32(bytes, header + 8));
  std::uint32_t bits = U16(bytes, header + 14);
  std::uint32_t compression = U32(bytes, header + 16);
  std::uint32_t colours_used = U32(bytes, header + 32);
  // A negative height marks rows stored top row first; INT32_MIN is refused because negating it
  // overflows.
  bool top_down = height < 0;
  if (height == INT32_MIN || width <= 0 || width > kMaxSide) return std::nullopt;
  int rows = top_down ? -height : height;
  if (rows == 0 || rows > kMaxSide) return std::nullopt;
  // BI_RGB, or BI_BITFIELDS with the usual 32-bit masks.
  if (compression != 0 && !(compression == 3 && bits == 32)) return std::nullopt;
  if (bits != 8 && bits != 24 && bits != 32) return std::nullopt;

  std::size_t palette_at = header + header_size;
  // A 40-byte header with BI_BITFIELDS is followed by three 4-byte colour masks; larger headers
  // hold them inside.
  if (compression == 3 && header_size == 40) palette_at += 12;  // the three masks
  std::size_t palette_entries = 0;
  if (bits == 8) {
    // colours_used 0 means a full 256-entry palette.
    palette_entries = colours_used ? colours_used : 256;
    if (palette_entries > 256) return std::nullopt;
  }
  if (palette_at + palette_entries * 4 > bytes.size()) return std::nullopt;
  if (!file_header) pixel_offset = palette_at + palette_entries * 4;

  // Rows are padded to 4 bytes: width 3 at 24 bits is 9 bytes of pixels, so stride is ((72 + 31) /
  // 32) * 4 = 12.
  std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // Compared as a subtraction so that pixel_offset plus the pixel area cannot wrap.
  if (pixel_offset > bytes.size() || stride * rows > bytes.size() - pixel_offset) return std::nullopt;

  RgbImage image;
  image.width = width;
  image.height = rows;
  image.pixels.resize(static_cast<std::size_t>(width) * rows);
  for (int y = 0; y < rows; ++y) {
    // Bottom-up files store the bottom row first, so output row y reads source row rows - 1 - y.
    int source_row = top_down ? y : rows - 1 - y;
    std::size_t row = pixel_offset + stride * source_row;
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb;
      if (bits == 8) {
        std::size_t index = bytes[row + x];
        // An index past a short palette (colours_used below 256) rejects the whole image.
        if (index >= palette_entries) return std::nullopt;
        std::size_t entry = palette_at + index * 4;  // B, G, R, reserved
        rgb = (bytes[entry + 2] << 16) | (bytes[entry + 1] << 8) | bytes[entry];
      } else {
        std::size_t at = row + static_cast<std::size_t>(x) * (bits / 8);
        // 32-bit pixels use the same B, G, R byte order and skip the fourth byte; the bitfield
        // masks are not consulted.
        rgb = (bytes[at + 2] << 16) | (bytes[at + 1] << 8) | bytes[at];
      }
      image.pixels[static_cast<std::size_t>(y) * width + x] = rgb;
    }
  }
  return image;
}

}  // namespace manager
