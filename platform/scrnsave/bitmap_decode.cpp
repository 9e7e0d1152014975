/*
 * Decodes Windows bitmap data, either a whole BMP file or a bare info header followed by its
 * palette and pixels, into a Bitmap whose pixels run top row first as 0xRRGGBB words. Reader reads
 * little-endian integers and checks ranges, and Channel rescales bit-field channels. DecodeBitmap
 * checks the header, sets the channel masks or reads a palette, makes sure the whole pixel block
 * is present, then converts row by row.
 */
#include "platform/scrnsave/bitmap_decode.h"

#include <bit>

namespace platform::scrnsave {
namespace {

struct Reader {
  std::span<const std::uint8_t> bytes;
  // Written as count <= size - offset after checking offset <= size, so offset + count cannot wrap
  // around.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= bytes.size() && count <= bytes.size() - offset;
  }
  std::uint32_t U16(std::size_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
  std::uint32_t U32(std::size_t at) const {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  }
};

// Scales the bits of `value` under `mask` to 0..255.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  // For a 5-bit red mask 0x7C00: shift 10 and max 31, so 0x7C00 gives 31*255/31 = 255 and 0x4000
  // gives 16*255/31 = 131.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  std::uint32_t max = mask >> shift;
  return ((value & mask) >> shift) * 255u / max;
}

}  // namespace

std::optional<Bitmap> DecodeBitmap(std::span<const std::uint8_t> bytes) {
  Reader r{bytes};
  std::size_t header = 0;
  std::optional<std::size_t> bits_offset;
  // A 14-byte file header stores at offset 10 where the pixel bits start; without one, the pixels
  // follow the palette.
  if (r.Has(0, 14) && bytes[0] == 'B' && bytes[1] == 'M') {
    header = 14;
    bits_offset = r.U32(10);
  }
  if (!r.Has(header, 4)) return std::nullopt;
  const std::uint32_t info_size = r.U32(header);
  // Only the 12-byte core header or headers of 40 bytes and more are accepted.
  if (info_size < 12 || !r.Has(header, info_size)) return std::nullopt;

  std::int64_t width = 0, height = 0;
  std::uint32_t bit_count = 0, compression = 0, colours_used = 0;
  std::size_t palette_entry = 4;
  if (info_size == 12) {  // the old core header
    width = r.U16(header + 4);
    height = static_cast<std::int16_t>(r.U16(header + 6));
    bit_count = r.U16(header + 10);
    palette_entry = 3;
  } else if (info_size >= 40) {
    width = static_cast<std::int32_t>(r.U32(header + 4));
    height = static_cast<std::int32_t>(r.U32(header + 8));
    bit_count = r.U16(header + 14);
    compression = r.U32(header + 16);
    colours_used = r.U32(header + 32);
  } else {
    return std::nullopt;
  }
  // A negative height marks rows stored top first; otherwise the first stored row is the bottom
  // one.
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxBitmapEdge || height > kMaxBitmapEdge) {
    return std::nullopt;
  }

  std::uint32_t masks[3] = {0, 0, 0};
  std::size_t after_header = header + info_size;
  constexpr std::uint32_t kRgb = 0, kBitFields = 3;
  if (bit_count == 16 || bit_count == 32) {
    if (compression == kBitFields) {
      // The masks follow a 40-byte header; larger headers hold them inside.
      std::size_t at = header + 40;
      if (!r.Has(at, 12)) return std::nullopt;
      masks[0] = r.U32(at);
      masks[1] = r.U32(at + 4);
      masks[2] = r.U32(at + 8);
      // Only a 40-byte header has the masks outside it, so only then does the palette and pixel
      // start move past them.
      if (info_size == 40) after_header += 12;
    } else if (compression == kRgb) {
      if (bit_count == 16) {
        // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8, and the top
        // bits are ignored.
        masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
      } else {
        masks[0] = 0xFF0000; masks[1] = 0x00FF00; masks[2] = 0x0000FF;
      }
    } else {
      return std::nullopt;
    }
  } else if (compression != kRgb || (bit_count != 1 && bit_count != 4 && bit_count != 8 &&
                                      bit_count != 24)) {
    return std::nullopt;
  }

  std::vector<std::uint32_t> palette;
  if (bit_count <= 8) {
    // A zero colour count means all 2^bit_count entries, for example 256 at 8 bits. Each entry is
    // stored as blue, green, red, with a pad byte in the 4-byte form.
    std::size_t count = colours_used ? colours_used : (1u << bit_count);
    if (count > 256) return std::nullopt;
    if (!r.Has(after_header, count * palette_entry)) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = after_header + i * palette_entry;
      palette.push_back((bytes[at + 2] << 16) | (bytes[at + 1] << 8) | bytes[at]);
    }
    after_header += count * palette_entry;
  }

  // Each row is padded to a multiple of 4 bytes: width 3 at 24 bits gives (72+31)/32*4 = 12 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bit_count + 31) / 32) * 4;
  const std::size_t bits = bits_offset ? *bits_offset : after_header;
  if (!r.Has(bits, stride * static_cast<std::size_t>(height))) return std::nullopt;

  Bitmap bitmap;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(height);
  bitmap.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::size_t row = bits + stride * static_cast<std::size_t>(top_down ? y : height - 1 - y);
    std::uint32_t* out = &bitmap.pixels[static_cast<std::size_t>(y * width)];
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      switch (bit_count) {
        case 1: case 4: case 8: {
          std::size_t bit = static_cast<std::size_t>(x) * bit_count;
          std::uint32_t byte = bytes[row + bit / 8];
          // Pixels fill each byte from its high bits: at 4 bits, x=1 starts at bit 4, so the shift
          // is 8-4-4 = 0 and it takes the low nibble. An index past the palette gives black.
          std::uint32_t index = (byte >> (8 - bit_count - bit % 8)) & ((1u << bit_count) - 1);
          pixel = index < palette.size() ? palette[index] : 0;
          break;
        }
        case 16: {
          std::uint32_t v = r.U16(row + static_cast<std::size_t>(x) * 2);
          pixel = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
          break;
        }
        case 24: {
          std::size_t at = row + static_cast<std::size_t>(x) * 3;
          pixel = (bytes[at + 2] << 16) | (bytes[at + 1] << 8) | bytes[at];
          break;
        }
        case 32: {
          std::uint32_t v = r.U32(row + static_cast<std::size_t>(x) * 4);
          pixel = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
          break;
        }
      }
      out[x] = pixel;
    }
  }
  return bitmap;
}

}  // namespace platform::scrnsave
