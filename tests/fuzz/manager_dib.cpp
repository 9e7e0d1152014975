// The manager's BMP reader (the preview picture drawn with Xlib).
#include <cstdint>
#include <span>

#include "manager/core/dib_image.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = manager::DecodeBitmap(std::span<const std::uint8_t>(data, size));
  if (!image) return 0;
  FUZZ_CHECK(image->width > 0 && image->height > 0);
  FUZZ_CHECK(image->pixels.size() == static_cast<std::size_t>(image->width) * image->height);
  return 0;
}
