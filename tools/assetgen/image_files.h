#pragma once
// Encoders for the image formats the programs read: JPEG (libjpeg), PNG
// (libpng), BMP in 24, 8 and 1 bits, and GIF. All output is a pure function
// of the pixels: no time stamps, no comments that vary.
#include <cstdint>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

Bytes EncodeJpeg(const Image& img, int quality = 92);
Bytes EncodePng(const Image& img, bool with_alpha);
Bytes EncodeBmp24(const Image& img);
// Each pixel takes the nearest palette entry (at most 256 entries).
Bytes EncodeBmp8(const Image& img, const std::vector<Colour>& palette);
// Pixels brighter than half become palette entry 1 (white), others 0 (black).
Bytes EncodeBmp1(const Image& img);
// A GIF89a with the given palette (at most 256 entries); pixels whose
// alpha is below half become the transparent index when one is given.
Bytes EncodeGif(const Image& img, const std::vector<Colour>& palette, int transparent_index = -1);

// The palette index nearest to c.
int NearestIndex(const std::vector<Colour>& palette, Colour c);

}  // namespace assetgen
