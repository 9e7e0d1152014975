#include "saver/world/corridor_batches.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/matrix.h"
#include "saver/world/corridor.h"
#include "saver/world/solid_wall.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

struct Placement {
  float y, z, yaw;
};

// The model's groups placed at every segment centre with each placement.
std::vector<BatchPart> PlaceInSegments(const CorridorScene& scene, const engine::Model* model,
                                       std::initializer_list<Placement> placements) {
  std::vector<BatchPart> parts;
  if (!model) return parts;
  engine::Model placed = *model;  // a copy to move around
  for (const engine::ModelGroup& group : model->groups) {
    BatchPart part;
    part.model = model;
    part.material_index = group.material_index;
    parts.push_back(std::move(part));
  }
  for (int i = 0; i < scene.segment_count; ++i) {
    for (BatchPart& part : parts)
      part.segment_start.push_back(static_cast<std::uint32_t>(part.vertices.size()));
    for (const Placement& p : placements) {
      engine::SetModelPosition(placed, SegmentCentre(scene, i), p.y, p.z);
      engine::SetModelRotation(placed, 0.0f, p.yaw, 0.0f);
      const gfx::Matrix world = engine::BuildWorldMatrix(placed);
      for (std::size_t g = 0; g < model->groups.size(); ++g) {
        for (gfx::Vertex v : model->groups[g].vertices) {
          const Vector3 pos = gfx::TransformCoord({v.x, v.y, v.z}, world);
          const Vector3 n = gfx::TransformNormal({v.nx, v.ny, v.nz}, world);
          v.x = pos.x, v.y = pos.y, v.z = pos.z;
          v.nx = n.x, v.ny = n.y, v.nz = n.z;
          parts[g].vertices.push_back(v);
        }
      }
    }
  }
  for (BatchPart& part : parts)
    part.segment_start.push_back(static_cast<std::uint32_t>(part.vertices.size()));
  return parts;
}

// Two batches of the same model groups as one, segment by segment; parts
// that do not pair up stay side by side.
std::vector<BatchPart> MergeBySegment(const std::vector<BatchPart>& a,
                                      const std::vector<BatchPart>& b) {
  std::vector<BatchPart> merged = a;
  if (a.size() != b.size()) {
    merged.insert(merged.end(), b.begin(), b.end());
    return merged;
  }
  for (std::size_t g = 0; g < a.size(); ++g) {
    BatchPart& part = merged[g];
    part.vertices.clear();
    part.segment_start.clear();
    part.repeats_along_x = a[g].repeats_along_x && b[g].repeats_along_x;
    const std::size_t segments = a[g].segment_start.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      part.segment_start.push_back(static_cast<std::uint32_t>(part.vertices.size()));
      for (const BatchPart* from : {&a[g], &b[g]}) {
        part.vertices.insert(part.vertices.end(), from->vertices.begin() + from->segment_start[i],
                             from->vertices.begin() + from->segment_start[i + 1]);
      }
    }
    part.segment_start.push_back(static_cast<std::uint32_t>(part.vertices.size()));
  }
  return merged;
}

}  // namespace

void BuildCorridorBatches(const CorridorScene& scene, CorridorBatches& batches) {
  const float w = scene.half_width;
  const SceneMeshes& m = scene.meshes;
  constexpr float kPanelY = kPanelCentreY, kDoorY = kDoorCentreY;
  batches.walls_plus = PlaceInSegments(scene, m.wall, {{kPanelY, w, 0.0f}});
  batches.walls_minus = PlaceInSegments(scene, m.wall, {{kPanelY, -w, 180.0f}});
  batches.solid_walls_plus = batches.walls_plus;
  batches.solid_walls_minus = batches.walls_minus;
  if (m.wall) {
    // The solid face lies behind the closed leaves' faces by as much as the
    // panel's face lies in front of them, so the leaves show in front of it.
    const float wall_face = CorridorFaceZ(*m.wall);
    const float leaf_face = m.door_plain ? CorridorFaceZ(*m.door_plain) : wall_face;
    const float solid_z = leaf_face > wall_face ? 2.0f * leaf_face - wall_face : wall_face;
    // Reaching a hundredth past each end closes the seams between panels.
    if (const auto solid = SolidPanelFace(*m.wall, solid_z, 0.01f)) {
      batches.solid_walls_plus = PlaceInSegments(scene, &*solid, {{kPanelY, w, 0.0f}});
      batches.solid_walls_minus = PlaceInSegments(scene, &*solid, {{kPanelY, -w, 180.0f}});
      // The parts name the panel, whose materials the copy shares.
      for (auto* parts : {&batches.solid_walls_plus, &batches.solid_walls_minus}) {
        for (BatchPart& part : *parts) {
          part.model = m.wall;
          part.repeats_along_x = true;
        }
      }
    }
  }
  // Shut leaves as their casing shows them, on the side facing the
  // corridor: -z on the +z wall, +z on the -z wall. The reflection's
  // leaves go without handles: at a tenth of the light, through the floor,
  // those are a few dim pixels that cost many small triangles.
  auto shut = [&](const engine::Model* leaf, bool minus_z, float z) {
    if (!leaf) return std::vector<BatchPart>{};
    const bool reflected = leaf == m.door_mirror;
    const auto cut =
        ShutLeaf(*leaf, minus_z, kCasingInnerHalfWidth, kCasingInnerTop - kDoorY, !reflected);
    if (!cut) return PlaceInSegments(scene, leaf, {{kDoorY, z, 0.0f}});
    std::vector<BatchPart> parts = PlaceInSegments(scene, &*cut, {{kDoorY, z, 0.0f}});
    for (BatchPart& part : parts) part.model = leaf;  // whose materials the copy shares
    return parts;
  };
  batches.doors_plus = shut(m.door_plain, true, w);
  batches.doors_minus = shut(m.door_plain, false, -w);
  batches.mirror_doors_plus = shut(m.door_mirror, true, w);
  batches.mirror_doors_minus = shut(m.door_mirror, false, -w);

  batches.solid_walls = MergeBySegment(batches.solid_walls_plus, batches.solid_walls_minus);
  batches.doors = MergeBySegment(batches.doors_plus, batches.doors_minus);
  batches.mirror_doors = MergeBySegment(batches.mirror_doors_plus, batches.mirror_doors_minus);

  BatchPart& ceiling = batches.ceiling;
  ceiling = BatchPart{};
  for (int i = 0; i < scene.segment_count; ++i) {
    ceiling.segment_start.push_back(static_cast<std::uint32_t>(ceiling.vertices.size()));
    for (gfx::Vertex v : scene.templates.ceiling) {
      v.x += SegmentCentre(scene, i);
      ceiling.vertices.push_back(v);
    }
  }
  ceiling.segment_start.push_back(static_cast<std::uint32_t>(ceiling.vertices.size()));
  ceiling.repeats_along_x = scene.templates.ceiling.size() == 6;
}

void TextureBinder::Bind(gfx::Device* device, gfx::Surface* texture) const {
  device->SetTexture(0, texture);
}

const TextureBinder kBindTexture;

void BindMaterialTexture(const engine::Model& model, std::int32_t material_index,
                         gfx::Device* device, const TextureBinder& binder) {
  const bool valid = material_index >= 0 &&
                     static_cast<std::size_t>(material_index) < model.materials.size();
  binder.Bind(device,
              valid ? model.materials[static_cast<std::size_t>(material_index)].texture.get()
                    : nullptr);
}

std::array<gfx::Vertex, 6> StretchAlongX(const gfx::Vertex* quad, float from_x, float to_x) {
  std::array<gfx::Vertex, 6> out;
  std::copy(quad, quad + 6, out.begin());
  // How u and v change along x: from two corners that differ in x alone.
  float du = 0.0f, dv = 0.0f, min_x = quad[0].x, max_x = quad[0].x;
  for (int i = 0; i < 6; ++i) {
    min_x = std::min(min_x, quad[i].x);
    max_x = std::max(max_x, quad[i].x);
    for (int j = 0; j < 6; ++j) {
      const gfx::Vertex &p = quad[i], &q = quad[j];
      if (q.x - p.x > 1e-4f && std::fabs(q.y - p.y) < 1e-4f && std::fabs(q.z - p.z) < 1e-4f) {
        du = (q.tu - p.tu) / (q.x - p.x);
        dv = (q.tv - p.tv) / (q.x - p.x);
      }
    }
  }
  const float middle = (min_x + max_x) / 2.0f;
  for (gfx::Vertex& v : out) {
    const float x = v.x <= middle ? from_x : to_x;
    v.tu += du * (x - v.x);
    v.tv += dv * (x - v.x);
    v.x = x;
  }
  return out;
}

void DrawBatchPart(const BatchPart& part, gfx::Device* device, int first, int last,
                   const TextureBinder& binder, bool stretch) {
  const int segments = static_cast<int>(part.segment_start.size()) - 1;
  first = std::max(first, 0);
  last = std::min(last, segments);
  if (first >= last) return;
  const std::uint32_t begin = part.segment_start[static_cast<std::size_t>(first)];
  const std::uint32_t end = part.segment_start[static_cast<std::size_t>(last)];
  if (end <= begin) return;
  if (part.model && part.model->textured)
    BindMaterialTexture(*part.model, part.material_index, device, binder);
  const std::uint32_t per_segment =
      part.segment_start[static_cast<std::size_t>(first) + 1] - begin;
  if (stretch && part.repeats_along_x && per_segment % 6 == 0 &&
      end - begin == per_segment * static_cast<std::uint32_t>(last - first)) {
    // Each quad from its copy in the first segment's -x end to its copy in
    // the last segment's +x end.
    std::vector<gfx::Vertex> run;
    for (std::uint32_t q = 0; q < per_segment; q += 6) {
      const gfx::Vertex* head = part.vertices.data() + begin + q;
      const gfx::Vertex* tail = part.vertices.data() + end - per_segment + q;
      float from_x = head[0].x, to_x = tail[0].x;
      for (int i = 1; i < 6; ++i) {
        from_x = std::min(from_x, head[i].x);
        to_x = std::max(to_x, tail[i].x);
      }
      const auto quad = StretchAlongX(head, from_x, to_x);
      run.insert(run.end(), quad.begin(), quad.end());
    }
    device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, run.data(),
                          static_cast<std::uint32_t>(run.size()), 0);
    return;
  }
  device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, part.vertices.data() + begin,
                        end - begin, 0);
}

void DrawBatch(const std::vector<BatchPart>& parts, gfx::Device* device, int first, int last,
               const TextureBinder& binder, bool stretch) {
  for (const BatchPart& part : parts) DrawBatchPart(part, device, first, last, binder, stretch);
}

}  // namespace saver::world
