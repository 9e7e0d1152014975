// The generator's own image encoders, read back through FreeImage: the
// pixels that go in must come out, for the sizes and formats whose layout
// has pitfalls (row padding, palettes, GIF code widths and table resets).
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <vector>

#include "tools/assetgen/image_files.h"
#include "tools/assetgen/rng.h"

namespace {

using assetgen::Colour;
using assetgen::Image;

// FreeImage's reading of one image, with pixels in reading order so they line up with Image's x
// and y.
struct Decoded {
  unsigned width = 0, height = 0, bpp = 0;
  std::vector<RGBQUAD> px;  // top row first
};

// Returns an empty Decoded when the format is unknown or loading fails, so ExpectSamePixels stops
// at its size checks.
Decoded Decode(const assetgen::Bytes& bytes) {
  Decoded d;
  FIMEMORY* mem = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(mem, 0);
  FIBITMAP* bmp = fif == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(fif, mem, 0);
  if (bmp) {
    d.width = FreeImage_GetWidth(bmp);
    d.height = FreeImage_GetHeight(bmp);
    d.bpp = FreeImage_GetBPP(bmp);
    for (unsigned y = 0; y < d.height; ++y)
      for (unsigned x = 0; x < d.width; ++x) {
        RGBQUAD q{};
        // Palette images store indices, so the colour comes from the bitmap's own palette.
        if (d.bpp <= 8) {
          BYTE index = 0;
          // Rows are stored bottom up, so picture row y is scanline height - 1 - y.
          FreeImage_GetPixelIndex(bmp, x, d.height - 1 - y, &index);
          q = FreeImage_GetPalette(bmp)[index];
        } else {
          FreeImage_GetPixelColor(bmp, x, d.height - 1 - y, &q);
        }
        d.px.push_back(q);
      }
    FreeImage_Unload(bmp);
  }
  FreeImage_CloseMemory(mem);
  return d;
}

std::vector<Colour> Palette16() {
  std::vector<Colour> p;
  // Bit 0 sets red and bit 1 green; bit 2 sets blue at half strength below 8 and at full strength
  // from 8 up. Entry 5 is (1, 0, 0.5) and entry 13 is (1, 0, 1).
  for (int i = 0; i < 16; ++i) p.push_back({(i & 1) * 1.0, ((i >> 1) & 1) * 1.0, ((i >> 2) & 1) * (i >= 8 ? 1.0 : 0.5)});
  return p;
}

// A picture of palette colours: noisy (so GIF codes grow to 12 bits and the
// table fills and restarts) or flat runs (long dictionary strings).
Image PaletteImage(int w, int h, const std::vector<Colour>& palette, bool noisy) {
  Image img(w, h);
  assetgen::Rng rng(7);
  // Flat mode paints bands 9 pixels wide and 5 tall, so pixel (20, 12) takes entry (2 + 2) % 16 =
  // 4.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.Set(x, y, palette[static_cast<std::size_t>(noisy ? rng.Below(static_cast<int>(palette.size())) : (x / 9 + y / 5) % static_cast<int>(palette.size()))]);
  return img;
}

// Only the colour channels are compared, each against ToByte of the source; the first mismatch
// ends the check and reports its coordinates.
void ExpectSamePixels(const Image& img, const Decoded& d) {
  ASSERT_EQ(d.width, static_cast<unsigned>(img.width()));
  ASSERT_EQ(d.height, static_cast<unsigned>(img.height()));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const Colour c = img.At(x, y);
      const RGBQUAD& q = d.px[static_cast<std::size_t>(y * img.width() + x)];
      ASSERT_EQ(q.rgbRed, assetgen::ToByte(c.r)) << x << "," << y;
      ASSERT_EQ(q.rgbGreen, assetgen::ToByte(c.g)) << x << "," << y;
      ASSERT_EQ(q.rgbBlue, assetgen::ToByte(c.b)) << x << "," << y;
    }
}

class Encoders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FreeImage_Initialise(FALSE); }
  static void TearDownTestSuite() { FreeImage_DeInitialise(); }
};

TEST_F(Encoders, GifRoundTripsEveryPixel) {
  const auto palette = Palette16();
  // The cases are a noisy 200x150 picture, a flat 131x77 one with long runs, and a three-pixel
  // edge case.
  for (const auto& [w, h, noisy] : {std::tuple{200, 150, true}, {131, 77, false}, {3, 1, true}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Image img = PaletteImage(w, h, palette, noisy);
    ExpectSamePixels(img, Decode(assetgen::EncodeGif(img, palette)));
  }
}

// Widths that are not a multiple of four (24 and 8 bits) or of 32 (1 bit)
// need padded rows.
TEST_F(Encoders, BmpRoundTripsEveryPixelAtOddWidths) {
  const auto palette = Palette16();
  // At 13 pixels, 24-bit rows of 39 bytes pad to 40, 8-bit rows of 13 bytes pad to 16, and 13 bits
  // pad to 32. At 32 the 24-bit and 1-bit rows need no padding, and at 33, 1-bit rows pad to 64
  // bits.
  for (int w : {13, 32, 33}) {
    SCOPED_TRACE(w);
    const Image colours = PaletteImage(w, 7, palette, true);
    const Decoded d24 = Decode(assetgen::EncodeBmp24(colours));
    EXPECT_EQ(d24.bpp, 24u);
    ExpectSamePixels(colours, d24);
    const Decoded d8 = Decode(assetgen::EncodeBmp8(colours, palette));
    EXPECT_EQ(d8.bpp, 8u);
    ExpectSamePixels(colours, d8);
    // The 1-bit encoder gets a black-and-white picture, since one bit holds only two colours.
    const Image mono = PaletteImage(w, 7, {{0, 0, 0}, {1, 1, 1}}, true);
    const Decoded d1 = Decode(assetgen::EncodeBmp1(mono));
    EXPECT_EQ(d1.bpp, 1u);
    ExpectSamePixels(mono, d1);
  }
}

TEST_F(Encoders, PngKeepsAlphaAndJpegKeepsSize) {
  Image img(5, 3, {0.2, 0.4, 0.6});
  // Only pixel (1, 1) turns transparent, which is index 1 * 5 + 1 = 6 in the decoded list; the
  // corner stays fully opaque.
  img.SetAlpha(1, 1, 0.0);
  const Decoded png = Decode(assetgen::EncodePng(img, true));
  ASSERT_EQ(png.bpp, 32u);
  EXPECT_EQ(png.px[1 * 5 + 1].rgbReserved, 0);
  EXPECT_EQ(png.px[0].rgbReserved, 255);
  // JPEG is lossy, so the flat grey is checked to within 2 of 128. It is read at index 100, which
  // is row 2, column 26 of the 37-wide picture.
  const Decoded jpg = Decode(assetgen::EncodeJpeg(Image(37, 21, {0.5, 0.5, 0.5})));
  EXPECT_EQ(jpg.width, 37u);
  EXPECT_EQ(jpg.height, 21u);
  EXPECT_NEAR(jpg.px[100].rgbGreen, 128, 2);
}

}  // namespace
