// The screensaver library's BMP/DIB reader (preview and dialog pictures).
#include <cstdint>
#include <span>

#include "platform/scrnsave/bitmap_decode.h"
#include "tests/fuzz/fuzz_check.h"

// Any byte string goes to the decoder. A refusal (an empty result) passes. A decoded bitmap must
// have positive sides within kMaxBitmapEdge.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bitmap = platform::scrnsave::DecodeBitmap(std::span<const std::uint8_t>(data, size));
  if (!bitmap) return 0;
  FUZZ_CHECK(bitmap->width > 0 && bitmap->height > 0);
  FUZZ_CHECK(bitmap->width <= platform::scrnsave::kMaxBitmapEdge && bitmap->height <= platform::scrnsave::kMaxBitmapEdge);
  // There must be exactly one pixel per cell, and the product is taken in size_t.
  FUZZ_CHECK(bitmap->pixels.size() == static_cast<std::size_t>(bitmap->width) * bitmap->height);
  return 0;
}
