// Reading Windows bitmaps for the preview picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/scrnsave/bitmap_decode.h"

namespace {

using platform::scrnsave::DecodeBitmap;
using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v in little-endian order, low byte first, as bitmap headers store
// them.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// Writes the low half first, so 0x0000F800 becomes the bytes 00 F8 00 00.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A bitmap: optional file header, 40-byte info header, extra (masks or
// palette), then the rows as given (already padded).
Bytes Make(bool file_header, std::int32_t width, std::int32_t height, int bits,
           std::uint32_t compression, const Bytes& extra, const Bytes& rows,
           std::uint32_t colours_used = 0) {
  // Builds the 40-byte info header field by field: header size, width, height (negative means rows
  // are stored top-down), one plane, bit depth, compression, image size, two resolution values,
  // colours used, and a final zero.
  Bytes info;
  Put32(info, 40);
  Put32(info, static_cast<std::uint32_t>(width));
  Put32(info, static_cast<std::uint32_t>(height));
  Put16(info, 1);
  Put16(info, static_cast<std::uint32_t>(bits));
  Put32(info, compression);
  Put32(info, static_cast<std::uint32_t>(rows.size()));
  Put32(info, 2835);
  Put32(info, 2835);
  Put32(info, colours_used);
  Put32(info, 0);
  Bytes out;
  if (file_header) {
    out = {'B', 'M'};
    // The total file size is the 14-byte file header plus the info header, the extras and the
    // rows. A 2 x 2 24-bit image with no extras gives 14 + 40 + 0 + 16 = 70.
    Put32(out, static_cast<std::uint32_t>(14 + info.size() + extra.size() + rows.size()));
    Put32(out, 0);
    // Pixel data starts right after the header and extras, so the same image starts at 14 + 40 =
    // 54.
    Put32(out, static_cast<std::uint32_t>(14 + info.size() + extra.size()));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// Each expected pixel is 0xRRGGBB, and the file bytes are blue, green, red. In the 24-bit case the
// first stored row is the bottom row, and its first pixel 0,0,255 reads as 0xFF0000, which is red.
// Each 6-byte row is padded to 8 bytes.
TEST(BitmapDecodeTest, ReadsTheCommonLayouts) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::uint32_t> pixels;  // 2 x 2, top row first
  };
  const std::vector<Case> cases = {
      {"24-bit bottom-up with file header",
       Make(true, 2, 2, 24, 0, {},
            {0, 0, 255, 0, 255, 0, 0, 0,     // bottom row: red, green, pad
             255, 0, 0, 255, 255, 255, 0, 0}),  // top row: blue, white, pad
       {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
      {"32-bit top-down without file header",
       Make(false, 2, -2, 32, 0, {},
            {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}),
       {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
      {"8-bit palette",
       Make(true, 2, 2, 8, 0, {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 200, 0},
            {2, 1, 0, 0, 0, 1, 0, 0}, 3),
       {0x000000, 0xFFFFFF, 0xC80000, 0xFFFFFF}},
      {"1-bit palette",
       Make(true, 2, 2, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}),
       {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF}},
      {"16-bit 565 bit fields",
       [] {
         Bytes masks;
         Put32(masks, 0xF800);
         Put32(masks, 0x07E0);
         Put32(masks, 0x001F);
         return Make(true, 2, -2, 16, 3, masks, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF});
       }(),
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
  };
  // The decoder must turn each layout into the same 2 x 2 result, top row first. In the 1-bit case
  // the bottom byte 0x40 sets only the second pixel's bit, so the bottom row reads black then
  // white. In the 565 case a full mask stretches to 0xFF.
  for (const Case& c : cases) {
    auto bitmap = DecodeBitmap(c.bytes);
    ASSERT_TRUE(bitmap.has_value()) << c.name;
    EXPECT_EQ(bitmap->width, 2) << c.name;
    EXPECT_EQ(bitmap->height, 2) << c.name;
    EXPECT_EQ(bitmap->pixels, c.pixels) << c.name;
  }
}

TEST(BitmapDecodeTest, RefusesWhatItCannotReadWithoutReadingPastTheEnd) {
  // The good image is 70 bytes long: 54 bytes of headers plus 16 bytes of pixel rows, all set to
  // 7.
  const Bytes good = Make(true, 2, 2, 24, 0, {}, Bytes(16, 7));
  ASSERT_TRUE(DecodeBitmap(good).has_value());
  // Every truncation of a good bitmap is refused.
  for (std::size_t size = 0; size < good.size(); ++size) {
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(DecodeBitmap(cut).has_value()) << size;
  }
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes far_bits = good;
  // Byte 10 is the low byte of the file header's pixel-data offset, which comes after the 2-byte
  // "BM", the 4-byte size and 4 reserved bytes. Setting it to 0xF0 moves the offset from 54 to
  // 240, past the 70-byte file.
  far_bits[10] = 0xF0;  // pixel data said to start past the end
  // The rows hold 16 bytes, which cannot cover 100000 rows. Compression 1 is run-length coding,
  // and colours_used of 300 asks for more palette entries than an 8-bit image can index.
  const std::vector<Case> cases = {
      {"zero width", Make(true, 0, 2, 24, 0, {}, Bytes(16))},
      {"huge height", Make(true, 2, 100000, 24, 0, {}, Bytes(16))},
      {"run-length compressed", Make(true, 2, 2, 8, 1, Bytes(1024), Bytes(16))},
      {"palette over 256 colours", Make(true, 2, 2, 8, 0, Bytes(4 * 300), Bytes(8), 300)},
      {"unknown depth", Make(true, 2, 2, 7, 0, {}, Bytes(16))},
      {"pixel data offset past the end", far_bits},
      {"not a bitmap", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeBitmap(c.bytes).has_value()) << c.name;
}

}  // namespace
