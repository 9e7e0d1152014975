#pragma once
// Triangle meshes written as MilkShape 3D binary files (version 4): the
// saver's model loader reads vertices, triangles with one normal and one
// s/t pair per corner, groups with a material index, and 361-byte
// materials. Builders add boxes, quads, cylinders and ellipsoids with
// outward normals and counter-clockwise corners seen from outside.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(Vec3 a, Vec3 b);
double Dot(Vec3 a, Vec3 b);
Vec3 Normalised(Vec3 a);

struct Uv {
  double s = 0, t = 0;
};

struct Corner {
  Vec3 pos, normal;
  Uv uv;
};

// A rectangle of texture space that a face maps onto.
struct UvRect {
  double s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

class Mesh {
 public:
  // Adds a group and its material (one material per group, same index).
  int AddGroup(const std::string& name, const std::string& texture_name);
  // A triangle of the group; its corners are reordered if needed so that
  // they run counter-clockwise around the average of their normals.
  void AddTriangle(int group, Corner a, Corner b, Corner c);
  // A flat quad p0..p3 (in order around its edge) facing `normal`; uv of
  // the corners in the same order.
  void AddQuad(int group, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal,
               std::array<Uv, 4> uv);
  // An axis-aligned box; each face maps the whole uv rect (seen from
  // outside, top of the face at t0).
  void AddBox(int group, Vec3 lo, Vec3 hi, UvRect uv = {});
  // A box whose x and z half-sizes change from bottom to top (tapered).
  void AddTaperedBox(int group, Vec3 bottom_centre, double bottom_hx, double bottom_hz,
                     Vec3 top_centre, double top_hx, double top_hz, UvRect front,
                     UvRect other);
  // A closed cylinder between two points.
  void AddCylinder(int group, Vec3 a, Vec3 b, double radius, int sides, UvRect uv = {},
                   double radius_b = -1);
  // An ellipsoid; s runs around the y axis with s = 0.5 facing +z, t from
  // the top pole (0) to the bottom (1).
  void AddEllipsoid(int group, Vec3 centre, Vec3 radii, int slices, int stacks, UvRect uv = {});

  std::size_t triangle_count() const { return triangles_.size(); }
  // Corners of triangle i and its group, for previews.
  const std::array<Corner, 3>& TriangleCorners(std::size_t i) const { return triangles_[i].c; }
  int TriangleGroup(std::size_t i) const { return triangles_[i].group; }
  std::size_t group_count() const { return groups_.size(); }
  std::size_t TrianglesInGroup(int group) const;

  // The MS3D file. Normals are stored with x negated because the saver's
  // loader negates x when it reads them; what it ends up with points out.
  std::vector<std::uint8_t> ToMs3d() const;

 private:
  struct Triangle {
    std::array<Corner, 3> c;
    int group;
  };
  struct Group {
    std::string name, texture;
  };
  std::vector<Triangle> triangles_;
  std::vector<Group> groups_;
};

}  // namespace assetgen
