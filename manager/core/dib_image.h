#pragma once
// Decoding the manager's embedded bitmap (a Windows BMP, with or without its
// 14-byte file header) into 0x00RRGGBB pixels, top row first, for the
// preview window. Uncompressed 8-, 24- and 32-bit pictures are read; anything
// else, or a truncated file, gives nullopt.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace manager {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row-major, top first
};

std::optional<RgbImage> DecodeBitmap(std::span<const std::uint8_t> bytes);

}  // namespace manager
