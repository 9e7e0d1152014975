/*
 * Builds triangle meshes in named groups from quads, boxes, tapered boxes, cylinders and
 * ellipsoids, and writes them as MS3D (MilkShape 3D) files. Every shape is broken into AddQuad and
 * AddTriangle calls, and AddTriangle reorders each triangle's corners so its winding agrees with
 * the corner normals. Each corner carries its own position, normal and texture coordinate, and
 * ToMs3d writes one vertex per corner, so no vertex is shared between triangles. AddGroup supplies
 * the index each triangle stores, and each group becomes one material of the same index in the
 * file.
 */
#include "tools/assetgen/mesh.h"

#include <cmath>
#include <cstring>

namespace assetgen {

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero-length vector is returned unchanged instead of dividing by zero.
Vec3 Normalised(Vec3 a) {
  const double l = std::sqrt(Dot(a, a));
  return l > 0 ? a * (1.0 / l) : a;
}

// Returns the new group's index, counting from 0 in creation order; triangles refer to the group
// by it.
int Mesh::AddGroup(const std::string& name, const std::string& texture_name) {
  groups_.push_back({name, texture_name});
  return static_cast<int>(groups_.size()) - 1;
}

void Mesh::AddTriangle(int group, Corner a, Corner b, Corner c) {
  // The face normal follows the right-hand rule from the corner order; if it points away from the
  // summed corner normals, swapping b and c reverses the winding, so callers may give corners in
  // either order. Corners (0,0,0), (1,0,0), (0,1,0) give face (0,0,1): with +z normals they stay,
  // with -z normals they become a, c, b.
  const Vec3 face = Cross(b.pos - a.pos, c.pos - a.pos);
  const Vec3 avg = a.normal + b.normal + c.normal;
  if (Dot(face, avg) < 0) std::swap(b, c);
  triangles_.push_back({{a, b, c}, group});
}

void Mesh::AddQuad(int group, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal,
                   std::array<Uv, 4> uv) {
  // The quad is split along the p0-p2 diagonal into two triangles sharing this one normalised
  // normal; uv[0] to uv[3] go with p0 to p3.
  normal = Normalised(normal);
  AddTriangle(group, {p0, normal, uv[0]}, {p1, normal, uv[1]}, {p2, normal, uv[2]});
  AddTriangle(group, {p0, normal, uv[0]}, {p2, normal, uv[2]}, {p3, normal, uv[3]});
}

namespace {
// Gives the four corners in the order AddQuad pairs with p0 to p3.
std::array<Uv, 4> RectUv(const UvRect& r) {
  // Corners in the order top-left, top-right, bottom-right, bottom-left.
  return {Uv{r.s0, r.t0}, Uv{r.s1, r.t0}, Uv{r.s1, r.t1}, Uv{r.s0, r.t1}};
}
}  // namespace

// An axis-aligned box as a tapered box with equal top and bottom halves, with the same uv
// rectangle on every face. For lo (0, 0, 0) and hi (2, 1, 4), both centres are at x 1, z 2, at y 0
// and 1, with half widths 1 and 2.
void Mesh::AddBox(int group, Vec3 lo, Vec3 hi, UvRect uv) {
  AddTaperedBox(group, {(lo.x + hi.x) / 2, lo.y, (lo.z + hi.z) / 2}, (hi.x - lo.x) / 2,
                (hi.z - lo.z) / 2, {(lo.x + hi.x) / 2, hi.y, (lo.z + hi.z) / 2},
                (hi.x - lo.x) / 2, (hi.z - lo.z) / 2, uv, uv);
}

void Mesh::AddTaperedBox(int group, Vec3 bc, double bhx, double bhz, Vec3 tc, double thx,
                         double thz, UvRect front, UvRect other) {
  // Bottom corners b[i], top corners t[i], counter-clockwise seen from +y,
  // starting at (-x, +z).
  const Vec3 b[4] = {{bc.x - bhx, bc.y, bc.z + bhz}, {bc.x + bhx, bc.y, bc.z + bhz},
                     {bc.x + bhx, bc.y, bc.z - bhz}, {bc.x - bhx, bc.y, bc.z - bhz}};
  const Vec3 t[4] = {{tc.x - thx, tc.y, tc.z + thz}, {tc.x + thx, tc.y, tc.z + thz},
                     {tc.x + thx, tc.y, tc.z - thz}, {tc.x - thx, tc.y, tc.z - thz}};
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    // Side i runs from corner i to corner j; seen from outside, corner i is
    // on the left.
    const Vec3 n = Normalised(Cross(b[j] - b[i], t[i] - b[i]));
    const auto uv = RectUv(i == 0 ? front : other);
    // Corners go top-left, top-right, bottom-right, bottom-left, matching RectUv, so the texture
    // stands upright seen from outside; only side 0, facing +z, gets the front rectangle.
    AddQuad(group, t[i], t[j], b[j], b[i], n, uv);
  }
  // Top and bottom faces use the other rectangle with normals straight up and down; AddTriangle
  // settles their winding.
  AddQuad(group, t[3], t[2], t[1], t[0], {0, 1, 0}, RectUv(other));
  AddQuad(group, b[0], b[1], b[2], b[3], {0, -1, 0}, RectUv(other));
}

void Mesh::AddCylinder(int group, Vec3 a, Vec3 b, double radius, int sides, UvRect uv,
                       double radius_b) {
  // A negative radius_b gives the b end the same radius as the a end; radius_b = 0 closes that end
  // to a point.
  if (radius_b < 0) radius_b = radius;
  const Vec3 axis = Normalised(b - a);
  // The helper is a direction not nearly parallel to the axis, so the cross product stays well
  // away from zero; u and v then form a unit basis across the axis.
  const Vec3 helper = std::fabs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 u = Normalised(Cross(axis, helper));
  const Vec3 v = Cross(axis, u);
  for (int i = 0; i < sides; ++i) {
    // Side i spans angles a0 to a1: with 8 sides, side 2 runs from 90 to 135 degrees, and s from a
    // quarter to three eighths of the way across the uv rectangle.
    const double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
    const Vec3 d0 = u * std::cos(a0) + v * std::sin(a0);
    const Vec3 d1 = u * std::cos(a1) + v * std::sin(a1);
    const double s0 = uv.s0 + (uv.s1 - uv.s0) * i / sides;
    const double s1 = uv.s0 + (uv.s1 - uv.s0) * (i + 1) / sides;
    // The a end takes t1 and the b end t0; side normals point straight out from the axis and
    // ignore any difference between the two radii.
    const Corner pa0{a + d0 * radius, d0, {s0, uv.t1}}, pa1{a + d1 * radius, d1, {s1, uv.t1}};
    const Corner pb0{b + d0 * radius_b, d0, {s0, uv.t0}}, pb1{b + d1 * radius_b, d1, {s1, uv.t0}};
    AddTriangle(group, pa0, pa1, pb1);
    AddTriangle(group, pa0, pb1, pb0);
    const Uv mid{(uv.s0 + uv.s1) / 2, (uv.t0 + uv.t1) / 2};
    // Each side also adds one cap triangle at each end, fanning from the end's centre with the
    // normal along the axis outwards, and every cap corner takes the uv rectangle's centre.
    AddTriangle(group, {a, axis * -1, mid}, {pa1.pos, axis * -1, mid}, {pa0.pos, axis * -1, mid});
    AddTriangle(group, {b, axis, mid}, Corner{pb0.pos, axis, mid}, Corner{pb1.pos, axis, mid});
  }
}

void Mesh::AddEllipsoid(int group, Vec3 c, Vec3 r, int slices, int stacks, UvRect uv) {
  auto point = [&](int i, int j, Corner& out) {
    const double theta = M_PI * j / stacks;          // 0 at top
    const double phi = 2 * M_PI * i / slices - M_PI;  // -pi..pi, 0 facing +z
    const Vec3 unit{std::sin(theta) * std::sin(phi), std::cos(theta),
                    std::sin(theta) * std::cos(phi)};
    out.pos = {c.x + unit.x * r.x, c.y + unit.y * r.y, c.z + unit.z * r.z};
    // Dividing by the radii gives the surface normal of the stretched sphere; for equal radii it
    // is the unit direction itself.
    out.normal = Normalised({unit.x / r.x, unit.y / r.y, unit.z / r.z});
    // Slice index slices lands on the same position as 0 but with s1 instead of s0, so the seam
    // carries both ends of the texture.
    out.uv = {uv.s0 + (uv.s1 - uv.s0) * i / slices, uv.t0 + (uv.t1 - uv.t0) * j / stacks};
  };
  // Each stack and slice makes a quad of two triangles except at the poles: in the top stack p00
  // and p10 both sit at the top pole, and in the bottom stack p01 and p11 share the bottom pole,
  // so those degenerate halves are skipped. 8 slices and 4 stacks give 8 * (2 * 4 - 2) = 48
  // triangles.
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      Corner p00, p10, p01, p11;
      point(i, j, p00);
      point(i + 1, j, p10);
      point(i, j + 1, p01);
      point(i + 1, j + 1, p11);
      if (j > 0) AddTriangle(group, p00, p01, p10);
      if (j < stacks - 1) AddTriangle(group, p10, p01, p11);
    }
}

// Counts by scanning every triangle.
std::size_t Mesh::TrianglesInGroup(int group) const {
  std::size_t n = 0;
  for (const auto& t : triangles_) n += t.group == group;
  return n;
}

namespace {
// Appends values in little-endian order; F32 stores the bit pattern of the value converted to
// float.
struct Writer {
  std::vector<std::uint8_t> b;
  void U8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    U16(u & 0xFFFF);
    U16(u >> 16);
  }
  void F32(double v) {
    const float f = static_cast<float>(v);
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    U16(u & 0xFFFF);
    U16(u >> 16);
  }
  // A fixed-size field; names keep a terminating zero, the identifier
  // fills its field completely.
  void Text(const std::string& s, std::size_t size, bool terminated = true) {
    // The name "wall" in 32 bytes becomes 4 characters and 28 zeros, and a 40-character name is
    // cut to 31 so it still ends in zero; an unterminated field may use every byte, as the
    // 10-character identifier does.
    const std::size_t room = terminated ? size - 1 : size;
    for (std::size_t i = 0; i < size; ++i) U8(i < s.size() && i < room ? static_cast<unsigned char>(s[i]) : 0);
  }
};
}  // namespace

std::vector<std::uint8_t> Mesh::ToMs3d() const {
  Writer w;
  // The identifier and version number 4 open the file.
  w.Text("MS3D000000", 10, false);
  w.I32(4);
  // One vertex per triangle corner.
  w.U16(static_cast<unsigned>(triangles_.size() * 3));
  for (const auto& t : triangles_)
    for (const auto& c : t.c) {
      w.U8(0);
      w.F32(c.pos.x);
      w.F32(c.pos.y);
      w.F32(c.pos.z);
      w.U8(0xFF);  // no bone
      // Each vertex belongs to exactly one triangle, so its use count is 1.
      w.U8(1);
    }
  w.U16(static_cast<unsigned>(triangles_.size()));
  for (std::size_t i = 0; i < triangles_.size(); ++i) {
    const auto& t = triangles_[i];
    w.U16(0);
    // Corner k of triangle i is vertex i * 3 + k, the order in which the vertices were written
    // above.
    for (unsigned k = 0; k < 3; ++k) w.U16(static_cast<unsigned>(i * 3 + k));
    for (const auto& c : t.c) {
      // Normals are stored per corner, with x negated while positions are written as they are.
      w.F32(-c.normal.x);
      w.F32(c.normal.y);
      w.F32(c.normal.z);
    }
    for (const auto& c : t.c) w.F32(c.uv.s);
    for (const auto& c : t.c) w.F32(c.uv.t);
    // Smoothing group 1 for all triangles, then the owning group's index in one byte.
    w.U8(1);
    w.U8(static_cast<unsigned>(t.group));
  }
  w.U16(static_cast<unsigned>(groups_.size()));
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    w.U8(0);
    w.Text(groups_[g].name, 32);
    // Each group lists its triangles by index, found by scanning all triangles; groups appear in
    // creation order.
    std::vector<unsigned> ids;
    for (std::size_t i = 0; i < triangles_.size(); ++i)
      if (triangles_[i].group == static_cast<int>(g)) ids.push_back(static_cast<unsigned>(i));
    w.U16(static_cast<unsigned>(ids.size()));
    for (unsigned id : ids) w.U16(id);
    w.U8(static_cast<unsigned>(g));  // material index = group index
  }
  // One material per group, in the same order, so the material index written for group g selects
  // material g.
  w.U16(static_cast<unsigned>(groups_.size()));
  for (const auto& g : groups_) {
    w.Text(g.name, 32);
    const double ambient[4] = {0.45, 0.45, 0.45, 1}, diffuse[4] = {0.75, 0.75, 0.75, 1},
                 specular[4] = {0.2, 0.2, 0.2, 1}, emissive[4] = {0, 0, 0, 1};
    for (double v : ambient) w.F32(v);
    for (double v : diffuse) w.F32(v);
    for (double v : specular) w.F32(v);
    for (double v : emissive) w.F32(v);
    w.F32(10);  // shininess
    w.F32(1);   // transparency (opaque)
    w.U8(0);    // mode
    // The group's texture name fills the 128-byte texture field, and the alpha-map field stays
    // empty.
    w.Text(g.texture, 128);
    w.Text("", 128);
  }
  // Animation header with no joints, so other MS3D readers accept the file.
  w.F32(24);
  // After the frame rate come current time 0, a total of one frame and a joint count of 0.
  w.F32(0);
  w.I32(1);
  w.U16(0);
  return w.b;
}

}  // namespace assetgen
