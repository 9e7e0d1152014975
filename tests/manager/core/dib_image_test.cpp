// Decoding the embedded preview bitmap.

#include "manager/core/dib_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Put16 and Put32 store v little-endian, lowest byte first.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// A 3 x 2 picture: with_file_header adds "BM"; bits 24 or 8 (grey palette).
std::vector<std::uint8_t> MakeBitmap(int bits, bool top_down, bool with_file_header) {
  // The layout is an optional 14-byte file header, a 40-byte info header, a 256-entry palette for
  // 8 bits, then rows padded to 4 bytes. For 24 bits the stride is ((3*24+31)/32)*4 = 12 bytes;
  // for 8 bits it is 4.
  const int width = 3, height = 2;
  std::size_t palette = bits == 8 ? 256 * 4 : 0;
  std::size_t stride = ((width * bits + 31) / 32) * 4;
  std::size_t head = with_file_header ? 14 : 0;
  std::vector<std::uint8_t> b(head + 40 + palette + stride * height, 0);
  if (with_file_header) {
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    // Offset 10 of the file header holds where the pixel data starts, after both headers and the
    // palette.
    Put32(b, 10, static_cast<std::uint32_t>(head + 40 + palette));
  }
  Put32(b, head, 40);
  Put32(b, head + 4, width);
  // A negative height marks rows stored top row first; a positive height means bottom row first.
  Put32(b, head + 8, static_cast<std::uint32_t>(top_down ? -height : height));
  Put16(b, head + 12, 1);
  Put16(b, head + 14, static_cast<std::uint32_t>(bits));
  for (std::size_t i = 0; i < palette / 4; ++i) {
    b[head + 40 + i * 4] = b[head + 40 + i * 4 + 1] = b[head + 40 + i * 4 + 2] = static_cast<std::uint8_t>(i);
  }
  // Pixel (x, y) of the top row first: value 10 * (y * width + x) + 5.
  for (int y = 0; y < height; ++y) {
    int stored_row = top_down ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      std::uint8_t v = static_cast<std::uint8_t>(10 * (y * width + x) + 5);
      std::size_t at = head + 40 + palette + stride * stored_row + x * (bits / 8);
      if (bits == 8) {
        b[at] = v;
      } else {
        b[at] = v;           // blue
        b[at + 1] = 0;       // green
        b[at + 2] = 255 - v; // red
      }
    }
  }
  return b;
}

TEST(DecodeBitmap, ReadsRowsInTheRightOrder) {
  for (int bits : {8, 24}) {
    for (bool top_down : {false, true}) {
      for (bool file_header : {false, true}) {
        SCOPED_TRACE(testing::Message() << bits << " bits, top_down " << top_down << ", header " << file_header);
        auto image = manager::DecodeBitmap(MakeBitmap(bits, top_down, file_header));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, 3);
        ASSERT_EQ(image->height, 2);
        for (int i = 0; i < 6; ++i) {
          std::uint32_t v = 10 * i + 5;
          // Pixels come out as 0x00RRGGBB. An 8-bit index v maps to the grey palette entry (v, v,
          // v). The 24-bit pixel has blue v, green 0 and red 255 - v.
          std::uint32_t expected = bits == 8 ? (v << 16 | v << 8 | v) : ((255 - v) << 16 | v);
          EXPECT_EQ(image->pixels[i], expected) << i;
        }
      }
    }
  }
}

// The data is rejected if it is one byte short, cut to 20 bytes, set to compression 1 at
// info-header offset 16, or given a width of 0x7FFFFFFF.
TEST(DecodeBitmap, RefusesTruncatedAndUnsupportedData) {
  auto whole = MakeBitmap(24, false, true);
  EXPECT_FALSE(manager::DecodeBitmap(std::span(whole).first(whole.size() - 1)));
  EXPECT_FALSE(manager::DecodeBitmap(std::span(whole).first(20)));
  auto rle = whole;
  rle[14 + 16] = 1;  // BI_RLE8
  EXPECT_FALSE(manager::DecodeBitmap(rle));
  auto huge = whole;
  Put32(huge, 14 + 4, 0x7FFFFFFF);
  EXPECT_FALSE(manager::DecodeBitmap(huge));
}

}  // namespace
