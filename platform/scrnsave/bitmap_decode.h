#pragma once
// Reading Windows bitmap (BMP/DIB) bytes: with or without the 14-byte file
// header; uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel (16 and 32 also
// with bit-field masks); bottom-up or top-down rows. Every read is checked
// against the size given: a short or malformed bitmap gives nothing.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/scrnsave/scrnsave.h"

namespace platform::scrnsave {

inline constexpr int kMaxBitmapEdge = 16384;

std::optional<Bitmap> DecodeBitmap(std::span<const std::uint8_t> bytes);

}  // namespace platform::scrnsave
