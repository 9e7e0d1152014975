/*
 * Computes vertex sizes from format bits and builds the pixel format records that surfaces and
 * z-buffers report; each function is standalone and keeps no state.
 */
#include "platform/gfx/types.h"

#include <cstring>

namespace platform::gfx {

std::uint32_t VertexStride(std::uint32_t fvf) {
  std::uint32_t size = 0;
  if (fvf & D3DFVF_XYZRHW) {
    size += 16;
  } else if (fvf & D3DFVF_XYZ) {
    size += 12;
  } else {
    return 0;
  }
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  // Each texture coordinate pair adds 8 bytes, so D3DFVF_TLVERTEX gives 16 + 4 + 4 + 8 = 32.
  size += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  return size;
}

PixelFormat FormatX8R8G8B8() {
  return {DDPF_RGB, 0, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
}

PixelFormat FormatR5G6B5() { return {DDPF_RGB, 0, 16, 0xF800u, 0x07E0u, 0x001Fu, 0}; }

PixelFormat FormatZBuffer(std::uint32_t bits) {
  PixelFormat f;
  f.flags = DDPF_ZBUFFER;
  f.bit_count = bits;
  return f;
}

}  // namespace platform::gfx
