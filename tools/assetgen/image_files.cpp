/*
 * Turns an Image into file bytes. JPEG and PNG go through libjpeg and libpng into memory, while
 * 24-, 8- and 1-bit BMP and GIF are built byte by byte here with little-endian helpers. All the
 * BMP variants share one header and store their rows bottom-up, each padded to a multiple of four
 * bytes. The palette formats map each pixel to the closest entry by a weighted distance, and GIF
 * then packs those indices with its own LZW coder.
 */
#include "tools/assetgen/image_files.h"

#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace assetgen {

namespace {

// Low byte first, the order both BMP and GIF use for numbers.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// BITMAPFILEHEADER + BITMAPINFOHEADER for a bottom-up bitmap.
Bytes BmpHeader(int w, int h, int bits, int palette_entries, std::uint32_t image_size) {
  Bytes b;
  // Pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes per palette
  // entry; e.g. 256 entries put it at offset 1078.
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette_entries) * 4;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + image_size);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  // A positive height marks the rows as stored bottom-up.
  Put32(b, static_cast<std::uint32_t>(h));
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(bits));
  Put32(b, 0);  // BI_RGB
  Put32(b, image_size);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, static_cast<std::uint32_t>(palette_entries));
  Put32(b, 0);
  return b;
}

void PutPalette(Bytes& b, const std::vector<Colour>& palette) {
  for (const auto& c : palette) {
    // BMP palette entries are blue, green, red, then a reserved zero byte.
    b.push_back(ToByte(c.b));
    b.push_back(ToByte(c.g));
    b.push_back(ToByte(c.r));
    b.push_back(0);
  }
}

void PngWrite(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  // libpng callback that appends each chunk to the Bytes passed to png_set_write_fn.
  out->insert(out->end(), data, data + len);
}
void PngFlush(png_structp) {}

}  // namespace

int NearestIndex(const std::vector<Colour>& palette, Colour c) {
  int best = 0;
  double best_d = 1e9;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const double dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
    // The weights make green differences count most and blue least; on a tie the earlier index
    // stays, and an empty palette returns 0.
    const double d = dr * dr * 0.3 + dg * dg * 0.59 + db * db * 0.11;
    if (d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

Bytes EncodeJpeg(const Image& img, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  // libjpeg allocates the output buffer; after compressing, it is copied into Bytes and freed.
  jpeg_mem_dest(&cinfo, &mem, &mem_size);
  cinfo.image_width = static_cast<JDIMENSION>(img.width());
  cinfo.image_height = static_cast<JDIMENSION>(img.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Optimised Huffman tables make the file smaller at the cost of an extra pass.
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  const Bytes rgb = img.Rgb8();
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) *
                                                         static_cast<std::size_t>(img.width()) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(mem, mem + mem_size);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return out;
}

Bytes EncodePng(const Image& img, bool with_alpha) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any error; the partial output is dropped and an empty vector is
  // returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()),
               static_cast<png_uint_32>(img.height()), 8,
               with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const Bytes px = with_alpha ? img.Rgba8() : img.Rgb8();
  // The row stride must match the quantised data: 4 bytes per pixel with alpha, 3 without.
  const std::size_t stride = static_cast<std::size_t>(img.width()) * (with_alpha ? 4 : 3);
  for (int y = 0; y < img.height(); ++y)
    png_write_row(png, const_cast<png_bytep>(px.data() + static_cast<std::size_t>(y) * stride));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodeBmp24(const Image& img) {
  const int w = img.width(), h = img.height();
  // The row length is rounded up to a multiple of 4; e.g. width 5 gives 15 bytes, padded to 16.
  const int stride = (w * 3 + 3) & ~3;
  Bytes b = BmpHeader(w, h, 24, 0, static_cast<std::uint32_t>(stride * h));
  // The bottom row comes first, as the positive height in the header requires.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Colour c = img.At(x, y);
      b.push_back(ToByte(c.b));
      b.push_back(ToByte(c.g));
      b.push_back(ToByte(c.r));
    }
    for (int p = w * 3; p < stride; ++p) b.push_back(0);
  }
  return b;
}

Bytes EncodeBmp8(const Image& img, const std::vector<Colour>& palette) {
  const int w = img.width(), h = img.height();
  // e.g. width 10 gives rows of 12 bytes.
  const int stride = (w + 3) & ~3;
  Bytes b = BmpHeader(w, h, 8, static_cast<int>(palette.size()),
                      static_cast<std::uint32_t>(stride * h));
  PutPalette(b, palette);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x)
      b.push_back(static_cast<std::uint8_t>(NearestIndex(palette, img.At(x, y))));
    for (int p = w; p < stride; ++p) b.push_back(0);
  }
  return b;
}

Bytes EncodeBmp1(const Image& img) {
  const int w = img.width(), h = img.height();
  // One bit per pixel, with rows padded to whole 32-bit words; e.g. width 40 takes 8 bytes.
  const int stride = ((w + 31) / 32) * 4;
  Bytes b = BmpHeader(w, h, 1, 2, static_cast<std::uint32_t>(stride * h));
  PutPalette(b, {{0, 0, 0}, {1, 1, 1}});
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < w; ++x) {
      const Colour c = img.At(x, y);
      // A pixel whose mean channel exceeds 0.5 sets its bit, which selects palette entry 1
      // (white); the leftmost pixel goes in the high bit.
      if ((c.r + c.g + c.b) / 3 > 0.5) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes EncodeGif(const Image& img, const std::vector<Colour>& palette, int transparent_index) {
  const int w = img.width(), h = img.height();
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  // GIF needs at least 2 bits per code; e.g. 5 colours need 3 bits and a table of 8.
  if (bits < 2) bits = 2;
  const int table_size = 1 << bits;
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, static_cast<unsigned>(w));
  Put16(b, static_cast<unsigned>(h));
  // Packed field: a global table is present, and both the colour resolution and the table size are
  // stored as bits − 1; e.g. bits 3 gives 0x80 | 0x20 | 0x02 = 0xA2.
  b.push_back(static_cast<std::uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
  b.push_back(0);  // background index
  b.push_back(0);  // aspect
  for (int i = 0; i < table_size; ++i) {
    // Table slots beyond the palette are filled with black.
    const Colour c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : Colour{};
    b.push_back(ToByte(c.r));
    b.push_back(ToByte(c.g));
    b.push_back(ToByte(c.b));
  }
  if (transparent_index >= 0) {
    // Graphic control extension with the transparency flag set for the given index and no delay.
    const std::uint8_t gce[] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent_index), 0};
    b.insert(b.end(), gce, gce + sizeof gce);
  }
  // Image descriptor for one frame that covers the whole picture, with no local table and no
  // interlacing.
  b.push_back(0x2C);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, static_cast<unsigned>(w));
  Put16(b, static_cast<unsigned>(h));
  b.push_back(0);

  // Pixel indices.
  std::vector<int> idx;
  idx.reserve(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With transparency on, pixels under half alpha take the transparent index instead of their
      // nearest colour.
      if (transparent_index >= 0 && img.AlphaAt(x, y) < 0.5)
        idx.push_back(transparent_index);
      else
        idx.push_back(NearestIndex(palette, img.At(x, y)));
    }

  // LZW with a growing code size and a dictionary reset when it fills.
  const int min_code = bits;
  // Codes below clear are the pixel values, clear and end come next, and new strings start at end
  // + 1; e.g. with bits 2, clear is 4, end is 5 and the first new code is 6.
  const int clear = 1 << min_code, end = clear + 1;
  Bytes data;
  std::uint32_t acc = 0;
  int acc_bits = 0;
  int code_size = min_code + 1;
  // Codes are packed low bit first into acc, and each whole byte goes out as soon as eight bits
  // have gathered.
  auto emit = [&](int code) {
    acc |= static_cast<std::uint32_t>(code) << acc_bits;
    acc_bits += code_size;
    while (acc_bits >= 8) {
      data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
      acc >>= 8;
      acc_bits -= 8;
    }
  };
  // The key is the code of the current string plus the next index; the value is the code of the
  // longer string.
  std::map<std::pair<int, int>, int> dict;
  int next = end + 1;
  emit(clear);
  int prefix = idx.empty() ? -1 : idx[0];
  for (std::size_t i = 1; i < idx.size(); ++i) {
    const int k = idx[i];
    // The current string keeps growing while the longer string is already in the dictionary.
    auto it = dict.find({prefix, k});
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    // Same order as the common encoders: widen the code once the next free
    // code no longer fits, and start over before the table overflows.
    if (next >= (1 << code_size) && code_size < 12) ++code_size;
    if (next >= 4095) {
      emit(clear);
      dict.clear();
      next = end + 1;
      code_size = min_code + 1;
    } else {
      dict[{prefix, k}] = next++;
    }
    prefix = k;
  }
  // Sends the last string; an empty image produces only clear and end.
  if (prefix >= 0) emit(prefix);
  emit(end);
  // Any leftover bits go out in a final byte padded with zeros.
  if (acc_bits > 0) data.push_back(static_cast<std::uint8_t>(acc & 0xFF));

  // The minimum code size byte comes first, then the data in length-prefixed sub-blocks of at most
  // 255 bytes.
  b.push_back(static_cast<std::uint8_t>(min_code));
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
             data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  // A zero-length block ends the image data, and 0x3B ends the file.
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

}  // namespace assetgen
