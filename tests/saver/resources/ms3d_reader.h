/*
 * Parses a MilkShape 3D binary into groups of flat, per-corner vertices for the resource tests.
 * Read walks the bytes through a Cursor, which reads little-endian values. After any read past the
 * end, the Cursor keeps returning zeros or empty strings, so counts read after that are zero; Read
 * then stops early and reports the shortfall at the end. Once read, a Model can be measured with
 * Bounds and TriangleCount and reshaped with FitHeight and Scale, which rewrite every vertex in
 * place.
 */
#pragma once
// A reader of the MilkShape 3D binary layout the saver loads: header,
// vertices, triangles with a normal and s/t per corner, groups with a
// material index, 361-byte materials. Like the saver, it expands every
// triangle corner into its own vertex and negates the normal's x. Bounds
// are checked so a short file fails instead of reading past its end.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace ms3d {

struct Vertex {
  float x, y, z, nx, ny, nz, s, t;
};

struct Group {
  std::string name;
  int material = -1;
  std::vector<Vertex> vertices;  // three per triangle
};

struct Model {
  std::vector<Group> groups;
  int material_count = 0;
  // Empty when the whole file was read; otherwise names the first check that failed.
  std::string error;

  // Centres the bounding box on the origin and scales uniformly so its
  // height is `height`, as the scene does when it loads a model.
  void FitHeight(double height);
  void Scale(double sx, double sy, double sz);
  void Bounds(float lo[3], float hi[3]) const;
  std::size_t TriangleCount() const;
};

Model Read(std::span<const std::uint8_t> bytes);

// ---------------------------------------------------------------------------

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> b) : b_(b) {}
  bool ok() const { return ok_; }
  void Skip(std::size_t n) { Take(n); }
  std::uint8_t U8() {
    const auto* p = Take(1);
    return p ? p[0] : 0;
  }
  std::uint16_t U16() {
    const auto* p = Take(2);
    return p ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
  }
  std::int32_t I32() {
    const auto* p = Take(4);
    if (!p) return 0;
    // Little-endian; the top byte is widened to unsigned before the shift by 24, so the shift
    // never reaches a signed int's sign bit.
    std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    std::int32_t v;
    // memcpy carries the bit pattern over unchanged instead of converting an out-of-range unsigned
    // value.
    std::memcpy(&v, &u, 4);
    return v;
  }
  float F32() {
    const std::int32_t i = I32();
    float f;
    // The same four bytes, reinterpreted as a float.
    std::memcpy(&f, &i, 4);
    return f;
  }
  std::string Text(std::size_t n) {
    const auto* p = Take(n);
    if (!p) return {};
    std::string s(reinterpret_cast<const char*>(p), n);
    // Cuts at the first NUL; a field with no NUL is kept whole.
    return s.substr(0, s.find('\0'));
  }

 private:
  const std::uint8_t* Take(std::size_t n) {
    // Once any read fails, ok_ stays false and every later read fails too, even one that would
    // fit.
    if (!ok_ || pos_ + n > b_.size()) {
      ok_ = false;
      return nullptr;
    }
    const auto* p = b_.data() + pos_;
    pos_ += n;
    return p;
  }
  std::span<const std::uint8_t> b_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

inline Model Read(std::span<const std::uint8_t> bytes) {
  Model m;
  Cursor c(bytes);
  if (c.Text(10) != "MS3D000000") {
    m.error = "bad identifier";
    return m;
  }
  // Versions 2 and below are refused, and so is the 0 that a short file reads as.
  if (c.I32() <= 2) {
    m.error = "old version";
    return m;
  }
  struct P {
    float x, y, z;
  };
  std::vector<P> verts(c.U16());
  for (auto& v : verts) {
    // Of each vertex only the three position floats are kept; the byte before them and the two
    // after are stepped over.
    c.Skip(1);
    v = {c.F32(), c.F32(), c.F32()};
    c.Skip(2);
  }
  struct T {
    std::uint16_t idx[3];
    float n[3][3], s[3], t[3];
  };
  std::vector<T> tris(c.U16());
  for (auto& t : tris) {
    // The two bytes before the corner indices and the two after the t values are stepped over.
    c.Skip(2);
    for (auto& i : t.idx) i = c.U16();
    for (auto& n : t.n)
      for (auto& v : n) v = c.F32();
    for (auto& s : t.s) s = c.F32();
    for (auto& v : t.t) v = c.F32();
    c.Skip(2);
  }
  const std::uint16_t group_count = c.U16();
  for (std::uint16_t g = 0; g < group_count && c.ok(); ++g) {
    Group group;
    c.Skip(1);
    group.name = c.Text(32);
    std::vector<std::uint16_t> ids(c.U16());
    for (auto& id : ids) id = c.U16();
    // Read as signed, so a stored 255 becomes -1, the same value as the field's default.
    group.material = static_cast<std::int8_t>(c.U8());
    for (std::uint16_t id : ids) {
      // Indices are checked before use, so a bad index ends reading with an error instead of
      // indexing outside tris or verts.
      if (id >= tris.size()) {
        m.error = "triangle index out of range";
        return m;
      }
      const T& t = tris[id];
      for (int k = 0; k < 3; ++k) {
        if (t.idx[k] >= verts.size()) {
          m.error = "vertex index out of range";
          return m;
        }
        const P& p = verts[t.idx[k]];
        // A position shared by several triangles is copied into each of them, which is why a group
        // holds exactly three vertices per triangle.
        group.vertices.push_back({p.x, p.y, p.z, -t.n[k][0], t.n[k][1], t.n[k][2], t.s[k], t.t[k]});
      }
    }
    m.groups.push_back(std::move(group));
  }
  m.material_count = c.U16();
  // Materials are counted at 361 bytes each and skipped, so a file cut short inside them is still
  // caught by ok() below.
  c.Skip(static_cast<std::size_t>(m.material_count) * 361);
  if (!c.ok()) m.error = "file too short";
  return m;
}

// lo and hi are written only from vertices, so with no vertices they keep whatever the caller
// passed in.
inline void Model::Bounds(float lo[3], float hi[3]) const {
  bool first = true;
  for (const auto& g : groups)
    for (const auto& v : g.vertices) {
      const float p[3] = {v.x, v.y, v.z};
      for (int a = 0; a < 3; ++a) {
        if (first || p[a] < lo[a]) lo[a] = p[a];
        if (first || p[a] > hi[a]) hi[a] = p[a];
      }
      first = false;
    }
}

inline void Model::Scale(double sx, double sy, double sz) {
  for (auto& g : groups)
    for (auto& v : g.vertices) {
      v.x = static_cast<float>(v.x * sx);
      v.y = static_cast<float>(v.y * sy);
      v.z = static_cast<float>(v.z * sz);
    }
}

inline void Model::FitHeight(double height) {
  float lo[3], hi[3];
  Bounds(lo, hi);
  for (auto& g : groups)
    for (auto& v : g.vertices) {
      // Subtracts the box centre from each coordinate; for example, y spanning 0 to 4 becomes -2
      // to 2.
      v.x -= lo[0] + (hi[0] - lo[0]) / 2;
      v.y -= lo[1] + (hi[1] - lo[1]) / 2;
      v.z -= lo[2] + (hi[2] - lo[2]) / 2;
    }
  // The factor comes from the box's y extent, which centring leaves unchanged; with that extent 4
  // and height 12, k is 3 and y ends at -6 to 6.
  const double k = height / (hi[1] - lo[1]);
  Scale(k, k, k);
}

inline std::size_t Model::TriangleCount() const {
  std::size_t n = 0;
  // Each group holds three vertices per triangle, so every triangle is counted once.
  for (const auto& g : groups) n += g.vertices.size() / 3;
  return n;
}

}  // namespace ms3d
