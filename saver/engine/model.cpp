/*
 * Loads a mesh from a binary model resource and places it in the scene. Parse checks the
 * identifier and version, then reads vertices, triangles and groups through a bounds-checked
 * Reader. Only on full success does it rebuild the model as one triangle list per group, three
 * vertices per triangle; a failure prints a message and empties groups and materials.
 * ComputeBounds records the bounding box, and CenterModel and Fit move or scale the vertices and
 * recompute it. DrawModel builds the world matrix from the position and rotations in degrees,
 * draws each group, and restores the device's world transform.
 */
#include "saver/engine/model.h"

#include <cstdio>
#include <cstring>

#include "platform/resources/resources.h"

namespace saver::engine {
namespace gfx = platform::gfx;

namespace {

constexpr char kIdentifier[] = "MS3D000000";
constexpr std::size_t kIdentifierSize = 10;
// Bytes per record in the file for a vertex, a triangle and a material; each read loop below
// consumes exactly these sizes.
constexpr std::size_t kVertexSize = 15;
constexpr std::size_t kTriangleSize = 70;
constexpr std::size_t kGroupNameSize = 32;
constexpr std::size_t kMaterialSize = 361;

// Little-endian reader that refuses to go past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // pos_ never passes the span's size, so the subtraction cannot wrap.
  bool Has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
  bool Skip(std::size_t n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }
  template <class T>
  bool Read(T* out) {
    if (!Has(sizeof(T))) return false;
    std::memcpy(out, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

struct FileVertex {
  std::uint8_t bone = 0;
  float x = 0, y = 0, z = 0;
};

struct FileTriangle {
  std::uint16_t index[3] = {};
  float normal[3][3] = {};
  float s[3] = {}, t[3] = {};
};

struct FileGroup {
  std::int8_t material = -1;
  std::vector<std::uint16_t> triangles;
};

// Always returns false, so callers can return its result directly.
bool Fail(Model& model, const char* message) {
  std::fprintf(stderr, "%s\n", message);
  model.groups.clear();
  model.materials.clear();
  return false;
}

bool Parse(Model& model, std::span<const std::uint8_t> bytes) {
  constexpr const char* kTruncated = "MS3D file is truncated.";
  Reader r(bytes);
  if (!r.Has(kIdentifierSize) || std::memcmp(bytes.data(), kIdentifier, kIdentifierSize) != 0)
    return Fail(model, "Not an MS3D file.");
  r.Skip(kIdentifierSize);
  std::int32_t version = 0;
  if (!r.Read(&version)) return Fail(model, kTruncated);
  // Any version of 2 or less is refused.
  if (version <= 2) return Fail(model, "I know nothing about MS3D v1.2");

  std::uint16_t vertex_count = 0;
  // The whole vertex block is checked at once, so the unchecked reads in the loop cannot run out
  // of bytes.
  if (!r.Read(&vertex_count) || !r.Has(vertex_count * kVertexSize)) return Fail(model, kTruncated);
  std::vector<FileVertex> vertices(vertex_count);
  for (FileVertex& v : vertices) {
    // Per vertex: one skipped byte, x, y, z, the bone byte and one more skipped byte, 15 in all.
    r.Skip(1);
    r.Read(&v.x);
    r.Read(&v.y);
    r.Read(&v.z);
    r.Read(&v.bone);
    r.Skip(1);
  }

  std::uint16_t triangle_count = 0;
  if (!r.Read(&triangle_count) || !r.Has(triangle_count * kTriangleSize))
    return Fail(model, kTruncated);
  std::vector<FileTriangle> triangles(triangle_count);
  for (FileTriangle& t : triangles) {
    // Two flag bytes, three indices, nine normal floats, three s, three t and two trailing bytes
    // make 70.
    r.Skip(2);
    for (auto& i : t.index) {
      r.Read(&i);
      // Indices are checked here so that the expansion below can index vertices directly.
      if (i >= vertex_count) return Fail(model, "MS3D triangle refers to a missing vertex.");
    }
    for (auto& n : t.normal)
      for (float& c : n) r.Read(&c);
    for (float& s : t.s) r.Read(&s);
    for (float& tv : t.t) r.Read(&tv);
    r.Skip(2);
  }

  std::uint16_t group_count = 0;
  // Flags, name, triangle count and material of every group must be there
  // before the groups are allocated, so a lying count costs nothing.
  constexpr std::size_t kMinGroupSize = 1 + kGroupNameSize + 2 + 1;
  // Each group needs at least 36 bytes, so a count of 65,535 needs 2,359,260 bytes present before
  // anything is allocated.
  if (!r.Read(&group_count) || !r.Has(group_count * kMinGroupSize)) return Fail(model, kTruncated);
  std::vector<FileGroup> groups(group_count);
  for (FileGroup& g : groups) {
    std::uint16_t count = 0;
    // Each group's triangle-list length is checked before resizing, like the counts above.
    if (!r.Skip(1 + kGroupNameSize) || !r.Read(&count) || !r.Has(count * sizeof(std::uint16_t)))
      return Fail(model, kTruncated);
    g.triangles.resize(count);
    for (auto& index : g.triangles) {
      r.Read(&index);
      // The material index is not checked here; DrawModel draws out-of-range ones untextured.
      if (index >= triangle_count) return Fail(model, "MS3D group refers to a missing triangle.");
    }
    if (!r.Read(&g.material)) return Fail(model, kTruncated);
  }

  std::uint16_t material_count = 0;
  // Material records are only checked for presence; the materials are created with default values
  // and nothing is read from them.
  if (!r.Read(&material_count) || !r.Has(material_count * kMaterialSize))
    return Fail(model, kTruncated);

  // The model is replaced only after the whole file is validated; an earlier failure goes through
  // Fail instead.
  model.groups.clear();
  model.groups.resize(group_count);
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    ModelGroup& out = model.groups[gi];
    out.material_index = groups[gi].material;
    out.vertices.reserve(groups[gi].triangles.size() * 3);
    for (std::uint16_t ti : groups[gi].triangles) {
      const FileTriangle& t = triangles[ti];
      for (int corner = 0; corner < 3; ++corner) {
        const FileVertex& v = vertices[t.index[corner]];
        // Each corner gets its own vertex with that corner's normal and texture coordinates. The
        // normal's x component is negated, while positions are copied as stored.
        out.vertices.push_back({v.x, v.y, v.z, -t.normal[corner][0], t.normal[corner][1],
                                t.normal[corner][2], t.s[corner], t.t[corner]});
      }
    }
  }
  model.materials.clear();
  model.materials.resize(material_count);
  model.indexed = false;
  return true;
}

float Fit(Model& model, float size, int axis) {
  CenterModel(model);
  if (model.groups.empty()) return 1.0f;
  const float extents[3] = {model.bounds_max.x - model.bounds_min.x,
                            model.bounds_max.y - model.bounds_min.y,
                            model.bounds_max.z - model.bounds_min.z};
  // A model without extent along the axis cannot be fitted along it.
  if (!(extents[axis] > 0.0f)) return 1.0f;
  // For example, an x extent of 4 fitted to size 2 gives a factor of 0.5, applied to all three
  // axes to keep the proportions.
  const float factor = size / extents[axis];
  ScaleModel(model, factor, factor, factor);
  return factor;
}

}  // namespace

void LoadModel(Model& model, std::span<const std::uint8_t> bytes) { Parse(model, bytes); }

void LoadModelResource(Model& model, std::int64_t resource_id) {
  const auto bytes = platform::resources::FindResource(platform::resources::kMeshes, resource_id);
  if (!bytes) {
    std::fprintf(stderr, "MESHES resource %lld is missing.\n", static_cast<long long>(resource_id));
    model.groups.clear();
    model.materials.clear();
    return;
  }
  LoadModel(model, *bytes);
}

gfx::HRESULT ComputeBounds(Model& model) {
  // first stays true when no group has a vertex; the bounds are then left untouched and E_FAIL is
  // returned.
  bool first = true;
  for (const ModelGroup& g : model.groups) {
    for (const ModelVertex& v : g.vertices) {
      if (first) {
        model.bounds_max = model.bounds_min = {v.x, v.y, v.z};
        first = false;
        continue;
      }
      model.bounds_max = {std::max(model.bounds_max.x, v.x), std::max(model.bounds_max.y, v.y),
                          std::max(model.bounds_max.z, v.z)};
      model.bounds_min = {std::min(model.bounds_min.x, v.x), std::min(model.bounds_min.y, v.y),
                          std::min(model.bounds_min.z, v.z)};
    }
  }
  return first ? gfx::E_FAIL : gfx::S_OK;
}

void TranslateModel(Model& model, float dx, float dy, float dz) {
  for (ModelGroup& g : model.groups) {
    for (ModelVertex& v : g.vertices) {
      v.x += dx;
      v.y += dy;
      v.z += dz;
    }
  }
}

gfx::HRESULT ScaleModel(Model& model, float sx, float sy, float sz) {
  for (const ModelGroup& g : model.groups)
    if (g.vertices.empty()) return gfx::E_FAIL;
  for (ModelGroup& g : model.groups) {
    for (ModelVertex& v : g.vertices) {
      v.x *= sx;
      v.y *= sy;
      v.z *= sz;
    }
  }
  // The bounds are recomputed to follow the scaled vertices.
  return ComputeBounds(model);
}

void CenterModel(Model& model) {
  if (gfx::FAILED(ComputeBounds(model))) return;
  const gfx::Vector3 extent = model.bounds_max - model.bounds_min;
  // Moves the box's midpoint to the origin: bounds from -2 to 6 on x shift by -2, giving -4 to 4.
  TranslateModel(model, -(model.bounds_min.x + extent.x / 2), -(model.bounds_min.y + extent.y / 2),
                 -(model.bounds_min.z + extent.z / 2));
  // Recomputed because the translation moved every vertex.
  ComputeBounds(model);
}

float FitModelWidth(Model& model, float size) { return Fit(model, size, 0); }
float FitModelHeight(Model& model, float size) { return Fit(model, size, 1); }
float FitModelDepth(Model& model, float size) { return Fit(model, size, 2); }

void SetModelPosition(Model& model, float x, float y, float z) { model.position = {x, y, z}; }

void SetModelRotation(Model& model, float ax, float ay, float az) { model.rotation = {ax, ay, az}; }

void AddModelRotation(Model& model, float dax, float day, float daz) {
  // Angles are in degrees and are not wrapped; BuildWorldMatrix converts them.
  model.rotation = model.rotation + gfx::Vector3{dax, day, daz};
}

gfx::Matrix BuildWorldMatrix(const Model& model) {
  const gfx::Matrix x = gfx::RotationX(model.rotation.x * gfx::kDegreesToRadians);
  const gfx::Matrix y = gfx::RotationY(model.rotation.y * gfx::kDegreesToRadians);
  const gfx::Matrix z = gfx::RotationZ(model.rotation.z * gfx::kDegreesToRadians);
  // rotation_order 0 multiplies X, Y and Z in that order; any other value uses Z, X, Y.
  gfx::Matrix m = model.rotation_order == 0 ? gfx::Multiply(gfx::Multiply(x, y), z)
                                            : gfx::Multiply(gfx::Multiply(z, x), y);
  // The position is written into _41.._43, replacing those entries of the rotation product.
  m._41 = model.position.x;
  m._42 = model.position.y;
  m._43 = model.position.z;
  return m;
}

void DrawModel(Model& model, gfx::Device* device) {
  if (!device) return;
  gfx::Matrix saved;
  // The caller's world transform is saved here and restored at the end, so drawing a model leaves
  // it as found.
  device->GetTransform(gfx::D3DTRANSFORMSTATE_WORLD, &saved);
  model.world = BuildWorldMatrix(model);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, model.world);
  for (ModelGroup& g : model.groups) {
    // Untextured models leave the device's texture stage as it was.
    if (model.textured) {
      const std::int32_t m = g.material_index;
      const bool valid = m >= 0 && static_cast<std::size_t>(m) < model.materials.size();
      // A group whose material index is negative or past the end of the material list draws
      // without a texture.
      device->SetTexture(0, valid ? model.materials[static_cast<std::size_t>(m)].texture.get()
                                  : nullptr);
    }
    // Each group is drawn as an unindexed triangle list straight from its vertex array.
    device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, g.vertices.data(),
                          static_cast<std::uint32_t>(g.vertices.size()), 0);
  }
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, saved);
}

}  // namespace saver::engine
