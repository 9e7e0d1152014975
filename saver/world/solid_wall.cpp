/*
 * Builds flat replacement models from wall panels and door leaves. It finds a model's face on one
 * side and checks that its triangles lie at one z and come from one group. It also checks that
 * their texture coordinates are a linear function of x and y, then replaces them with a
 * two-triangle quad over their clipped extent. Fit solves that mapping from one triangle, FlatFace
 * checks and bounds the rest, and Turn keeps the quad wound like the original. SolidPanelFace
 * keeps only the quad; ShutLeaf keeps it plus the leaf's other triangles on its near side.
 */
#include "saver/world/solid_wall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

// Tolerance within which two coordinates count as equal.
constexpr float kSame = 1e-4f;

// The texture coordinate as a linear function of x and y.
struct Plane2 {
  float ax = 0, ay = 0, c = 0;
  float At(float x, float y) const { return ax * x + ay * y + c; }
};

// Solves for the plane through three points' (x, y, value); false when
// they lie on one line.
bool Fit(const std::array<gfx::Vertex, 3>& p, float gfx::Vertex::*value, Plane2& out) {
  const float x1 = p[1].x - p[0].x, y1 = p[1].y - p[0].y;
  const float x2 = p[2].x - p[0].x, y2 = p[2].y - p[0].y;
  // Cramer's rule on the differences from p[0]. For example, points at (0,0), (1,0) and (0,1) give
  // det = 1, ax = d1, ay = d2, and c = p[0]'s value.
  const float det = x1 * y2 - x2 * y1;
  if (std::fabs(det) < 1e-8f) return false;
  const float d1 = p[1].*value - p[0].*value, d2 = p[2].*value - p[0].*value;
  out.ax = (d1 * y2 - d2 * y1) / det;
  out.ay = (x1 * d2 - x2 * d1) / det;
  out.c = p[0].*value - out.ax * p[0].x - out.ay * p[0].y;
  return true;
}

// Twice the signed area of a, b, c in x and y; positive when they turn counter-clockwise with x
// right and y up.
float Turn(const gfx::Vertex& a, const gfx::Vertex& b, const gfx::Vertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

float CorridorFaceZ(const engine::Model& model, bool minus_z) {
  const float sign = minus_z ? 1.0f : -1.0f;  // compare sign * z: least is nearest the side
  // Stays 0 when the model has no vertices.
  float min_x = 0, face_z = 0;
  bool any = false;
  for (const engine::ModelGroup& group : model.groups) {
    for (const gfx::Vertex& v : group.vertices) {
      // A vertex more than kSame left of the least x so far starts over. One within kSame of it
      // counts as the same x and can only move face_z towards the chosen side.
      if (!any || v.x < min_x - kSame) {
        min_x = v.x;
        face_z = v.z;
        any = true;
      } else if (v.x <= min_x + kSame && sign * v.z < sign * face_z) {
        face_z = v.z;
      }
    }
  }
  return face_z;
}

namespace {

struct Rect {
  float x0, y0, x1, y1;
};

// The quad over the triangles of model lying wholly at depth face_z,
// within clip, at depth put_z (x widened by overlap at both ends);
// textured and wound as those triangles; with the group they came from.
struct Face {
  std::vector<gfx::Vertex> quad;
  const engine::ModelGroup* group = nullptr;
};

std::optional<Face> FlatFace(const engine::Model& model, float face_z, Rect clip, float put_z,
                             float overlap) {
  Face out;
  std::vector<std::array<gfx::Vertex, 3>> face;
  for (const engine::ModelGroup& group : model.groups) {
    for (std::size_t i = 0; i + 2 < group.vertices.size(); i += 3) {
      const std::array<gfx::Vertex, 3> t{group.vertices[i], group.vertices[i + 1],
                                         group.vertices[i + 2]};
      if (std::all_of(t.begin(), t.end(),
                      [&](const gfx::Vertex& v) { return std::fabs(v.z - face_z) <= kSame; })) {
        if (out.group && out.group != &group) return std::nullopt;  // one texture only
        out.group = &group;
        face.push_back(t);
      }
    }
  }
  if (face.empty()) return std::nullopt;

  Plane2 u, v;
  // The mapping is solved on the first triangle and checked on every vertex below, so a face whose
  // texture bends or jumps is refused.
  if (!Fit(face.front(), &gfx::Vertex::tu, u) || !Fit(face.front(), &gfx::Vertex::tv, v))
    return std::nullopt;
  float x0 = face.front()[0].x, x1 = x0, y0 = face.front()[0].y, y1 = y0;
  for (const auto& t : face) {
    for (const gfx::Vertex& p : t) {
      if (std::fabs(u.At(p.x, p.y) - p.tu) > 1e-3f || std::fabs(v.At(p.x, p.y) - p.tv) > 1e-3f)
        return std::nullopt;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
  // Clipped first and widened after, so overlap reaches past the clip in x.
  x0 = std::max(x0, clip.x0) - overlap;
  x1 = std::min(x1, clip.x1) + overlap;
  y0 = std::max(y0, clip.y0);
  y1 = std::min(y1, clip.y1);
  // A face wholly outside the clip gives nothing.
  if (x0 >= x1 || y0 >= y1) return std::nullopt;

  // Every corner takes its normal from the face's first vertex.
  const gfx::Vertex& n = face.front()[0];
  auto corner = [&](float x, float y) {
    return gfx::Vertex{x, y, put_z, n.nx, n.ny, n.nz, u.At(x, y), v.At(x, y)};
  };
  const gfx::Vertex a = corner(x0, y0), b = corner(x1, y0), c = corner(x0, y1), d = corner(x1, y1);
  // Two triangles over the four corners: a b c and b d c.
  out.quad = {a, b, c, b, d, c};
  // Wound as the model's own face, so culling keeps the same side.
  if ((Turn(a, b, c) > 0) != (Turn(face.front()[0], face.front()[1], face.front()[2]) > 0))
    out.quad = {a, c, b, b, c, d};
  return out;
}

// A clip so wide it never cuts, used by SolidPanelFace.
constexpr float kEverywhere = 1e30f;

}  // namespace

std::optional<engine::Model> SolidPanelFace(const engine::Model& panel, float face_z,
                                            float overlap) {
  float min_z = 0;
  bool any = false;
  for (const engine::ModelGroup& group : panel.groups)
    for (const gfx::Vertex& v : group.vertices) {
      // The panel's least z marks its -z face; the quad built from it is placed at face_z.
      min_z = any ? std::min(min_z, v.z) : v.z;
      any = true;
    }
  if (!any) return std::nullopt;
  const auto face = FlatFace(panel, min_z, {-kEverywhere, -kEverywhere, kEverywhere, kEverywhere},
                             face_z, overlap);
  if (!face) return std::nullopt;
  engine::Model solid = panel;
  // A single group with the face's material; the copy keeps everything else about the panel.
  solid.groups.assign(1, engine::ModelGroup{});
  solid.groups[0].material_index = face->group->material_index;
  solid.groups[0].vertices = face->quad;
  return solid;
}

std::optional<engine::Model> ShutLeaf(const engine::Model& leaf, bool minus_z, float half_width,
                                      float top, bool details) {
  const float face_z = CorridorFaceZ(leaf, minus_z);
  // Kept at the face's own depth and not widened; only x and the top are cut.
  const auto face = FlatFace(leaf, face_z, {-half_width, -kEverywhere, half_width, top}, face_z, 0.0f);
  if (!face) return std::nullopt;
  // Beyond the leaf's other face (the far lever of the handle) nothing
  // shows while the door is shut.
  const float far_z = CorridorFaceZ(leaf, !minus_z);
  auto beyond = [&](const gfx::Vertex& v) { return minus_z ? v.z >= far_z - kSame : v.z <= far_z + kSame; };
  engine::Model shut = leaf;
  // The face's group becomes just the quad, so its other triangles are dropped. Every other group
  // is emptied, or with details keeps each triangle that has at least one vertex short of the far
  // face.
  for (std::size_t g = 0; g < leaf.groups.size(); ++g) {
    if (&leaf.groups[g] == face->group) {
      shut.groups[g].vertices = face->quad;
      continue;
    }
    std::vector<gfx::Vertex>& kept = shut.groups[g].vertices;
    kept.clear();
    if (!details) continue;
    const std::vector<gfx::Vertex>& all = leaf.groups[g].vertices;
    for (std::size_t i = 0; i + 2 < all.size(); i += 3) {
      if (beyond(all[i]) && beyond(all[i + 1]) && beyond(all[i + 2])) continue;
      kept.insert(kept.end(), all.begin() + static_cast<std::ptrdiff_t>(i),
                  all.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
  }
  return shut;
}

}  // namespace saver::world
