#pragma once
// MilkShape 3D (MS3D, version > 2) models read from MESHES resources into
// groups of non-indexed triangle-list vertices, with size and position
// normalisation, a position, rotation angles in degrees and a world matrix.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "saver/engine/textures.h"

namespace saver::engine {

using ModelVertex = platform::gfx::Vertex;  // x y z, normal, tu tv (32 bytes)

struct ModelGroup {
  std::vector<ModelVertex> vertices;  // 3 per triangle, in corner order
  std::int32_t material_index = -1;   // -1: none
};

struct ModelMaterial {
  TextureSlot texture;  // empty after loading; the scene fills it
};

struct Model {
  platform::gfx::Vector3 position;
  platform::gfx::Matrix world = platform::gfx::IdentityMatrix();
  platform::gfx::Material material{{0.75f, 0.75f, 0.75f, 1.0f},
                                   {0.45f, 0.45f, 0.45f, 1.0f},
                                   {0.9f, 0.9f, 0.9f, 1.0f},
                                   {0.115f, 0.115f, 0.115f, 1.0f},
                                   10.0f};
  // 0: X, then Y, then Z; 1: Z, then X, then Y.
  std::uint8_t rotation_order = 1;
  std::vector<ModelGroup> groups;
  std::vector<ModelMaterial> materials;
  platform::gfx::Vector3 rotation;  // degrees about X, Y, Z
  bool indexed = true;               // cleared by the loader
  bool textured = true;              // bind each group's material texture
  platform::gfx::Vector3 bounds_max, bounds_min;
};

// Parses MS3D bytes into the model (replacing what it held). Errors go to
// standard error ("Not an MS3D file.", "I know nothing about MS3D v1.2", or
// a truncated-file message) and leave the model without groups. Never reads
// past the end of the bytes.
void LoadModel(Model& model, std::span<const std::uint8_t> bytes);
// The same from resource MESHES/id (a missing resource: message, empty model).
void LoadModelResource(Model& model, std::int64_t resource_id);

// Recomputes the bounding box; E_FAIL when the model has no vertices.
platform::gfx::HRESULT ComputeBounds(Model& model);
void TranslateModel(Model& model, float dx, float dy, float dz);
// Scales vertex positions (normals stay); E_FAIL on a group without
// vertices; recomputes the bounds.
platform::gfx::HRESULT ScaleModel(Model& model, float sx, float sy, float sz);
// Centre the bounding box on the origin, then scale uniformly so that the
// extent along X / Y / Z equals size; returns the factor (1 and no change
// when the model is empty or has no extent along that axis).
float FitModelWidth(Model& model, float size);
float FitModelHeight(Model& model, float size);
float FitModelDepth(Model& model, float size);
void CenterModel(Model& model);

void SetModelPosition(Model& model, float x, float y, float z);
void SetModelRotation(Model& model, float ax, float ay, float az);
void AddModelRotation(Model& model, float dax, float day, float daz);
// The world matrix from the angles (order 0: X*Y*Z, 1: Z*X*Y) and the
// position.
platform::gfx::Matrix BuildWorldMatrix(const Model& model);

// Saves the world transform, sets the model's, draws every group as a
// triangle list (binding its material's texture when textured; an index
// without a material binds no texture), restores the world transform.
void DrawModel(Model& model, platform::gfx::Device* device);

}  // namespace saver::engine
