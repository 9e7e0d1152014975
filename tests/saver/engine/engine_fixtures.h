#pragma once
// Small fixtures made in memory: MS3D files with chosen faults, encoded
// images, and a started recording renderer.

#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine_test {

// Builds MS3D bytes field by field.
class Ms3dWriter {
 public:
  Ms3dWriter& Id(const char* id = "MS3D000000") { Raw(id, 10); return *this; }
  Ms3dWriter& I32(std::int32_t v) { Raw(&v, 4); return *this; }
  Ms3dWriter& U16(std::uint16_t v) { Raw(&v, 2); return *this; }
  Ms3dWriter& U8(std::uint8_t v) { Raw(&v, 1); return *this; }
  Ms3dWriter& F(float v) { Raw(&v, 4); return *this; }
  Ms3dWriter& Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); return *this; }
  Ms3dWriter& Vertex(float x, float y, float z) {
    return U8(0).F(x).F(y).F(z).U8(0xFF).U8(1);
  }
  // One triangle with per-corner normals (i, 10 + i, 20 + i) and
  // s = corner / 10, t = corner / 5.
  Ms3dWriter& Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    U16(0).U16(a).U16(b).U16(c);
    for (int corner = 0; corner < 3; ++corner)
      F(static_cast<float>(corner + 1)).F(10.0f + static_cast<float>(corner)).F(20.0f + static_cast<float>(corner));
    for (int corner = 0; corner < 3; ++corner) F(static_cast<float>(corner) / 10);
    for (int corner = 0; corner < 3; ++corner) F(static_cast<float>(corner) / 5);
    return U8(1).U8(0);
  }
  Ms3dWriter& Group(const std::vector<std::uint16_t>& triangles, std::int8_t material) {
    U8(0).Zeros(32).U16(static_cast<std::uint16_t>(triangles.size()));
    for (auto t : triangles) U16(t);
    return U8(static_cast<std::uint8_t>(material));
  }
  Ms3dWriter& Materials(std::uint16_t count) { U16(count); return Zeros(361u * count); }

  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  std::vector<std::uint8_t> bytes;
};

// A cube of edge 2 around the origin, faces wound counter-clockwise seen
// from outside (MilkShape's convention), one group, one material, texture
// once across each face.
inline std::vector<std::uint8_t> CubeModel() {
  struct V3 { float x, y, z; };
  const V3 faces[6][3] = {  // normal, u, v with u x v = normal
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  const float corner_uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const float tex[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  Ms3dWriter w;
  w.Id().I32(4).U16(24);
  for (const auto& f : faces)
    for (const auto& c : corner_uv)
      w.Vertex(f[0].x + c[0] * f[1].x + c[1] * f[2].x, f[0].y + c[0] * f[1].y + c[1] * f[2].y,
               f[0].z + c[0] * f[1].z + c[1] * f[2].z);
  w.U16(12);
  for (std::uint16_t face = 0; face < 6; ++face) {
    const V3& n = faces[face][0];
    const std::uint16_t tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris) {
      w.U16(0);
      for (auto c : t) w.U16(static_cast<std::uint16_t>(face * 4 + c));
      for (int i = 0; i < 3; ++i) w.F(-n.x).F(n.y).F(n.z);  // the loader negates x back
      for (auto c : t) w.F(tex[c][0]);
      for (auto c : t) w.F(tex[c][1]);
      w.U8(1).U8(0);
    }
  }
  w.U16(1).Group({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0);
  w.Materials(1);
  return w.bytes;
}

// A well-formed box-ish model: 4 vertices spanning x -1..3, y 0..4, z 2..2.5;
// two triangles in group 0 (material 0), one in group 1 (material -1);
// one material.
inline std::vector<std::uint8_t> SmallModel() {
  Ms3dWriter w;
  w.Id().I32(4).U16(4);
  w.Vertex(-1, 0, 2).Vertex(3, 0, 2).Vertex(3, 4, 2.5f).Vertex(-1, 4, 2);
  w.U16(3).Triangle(0, 1, 2).Triangle(0, 2, 3).Triangle(3, 2, 1);
  w.U16(2).Group({0, 1}, 0).Group({2}, -1);
  w.Materials(1);
  return w.bytes;
}

// Encodes a w x h picture whose pixel (x, y) is colour(x, y) (0xRRGGBB) in
// the given FreeImage format (FIF_BMP, FIF_JPEG), at the given bit depth.
template <class ColorFn>
std::vector<std::uint8_t> EncodeImage(FREE_IMAGE_FORMAT format, int w, int h, ColorFn colour,
                                      int bpp = 24) {
  FIBITMAP* image = FreeImage_Allocate(w, h, 24);
  for (int y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(image, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, y);
      row[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(c >> 16);
      row[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(c >> 8);
      row[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(c);
    }
  }
  FIBITMAP* saved = image;
  if (bpp == 8) saved = FreeImage_ColorQuantize(image, FIQ_WUQUANT);
  if (bpp == 1) saved = FreeImage_Threshold(image, 128);
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(format, saved, memory, format == FIF_JPEG ? 95 : 0);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  std::vector<std::uint8_t> bytes(data, data + size);
  FreeImage_CloseMemory(memory);
  if (saved != image) FreeImage_Unload(saved);
  FreeImage_Unload(image);
  return bytes;
}

}  // namespace engine_test
