#pragma once
// Decoding of the program's own JPEG and BMP resources with FreeImage. The
// bytes are read through our own I/O callbacks that never go past the
// resource's size (reads are cut short, seeks outside fail).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/surface.h"

namespace saver::engine {

struct DecodedImage {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> bgra;  // B, G, R, 255 per pixel, rows top first
  platform::gfx::ImageView view() const {
    return {bgra.data(), width, height, width * 4};
  }
};

// nullopt when the decoder name has no known format or decoding fails.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes,
                                        std::string_view decoder_name);

// The bounded memory stream behind the decoder (exposed for tests).
struct MemoryStream {
  const std::uint8_t* base = nullptr;
  std::size_t size = 0;
  std::size_t cursor = 0;
  // Copies up to size*count bytes; returns whole items read.
  std::size_t Read(void* buffer, std::size_t item_size, std::size_t count);
  // origin 0 (SEEK_SET), 1 (SEEK_CUR), 2 (SEEK_END); 0 on success, -1 when
  // the target lies outside 0..size.
  int Seek(long offset, int origin);
  long Tell() const { return static_cast<long>(cursor); }
};

}  // namespace saver::engine
