/*
 * Loads the scene's models from a fixed table of resource ids and target heights into a static
 * store, and points the scene's mesh roles at entries in it. Later, corridor texture slots and
 * model materials are filled from the renderer's texture table by id. LoadSceneMeshes must run
 * before BindSceneTextures, which reaches the models through the role pointers it sets.
 * ReleaseSceneTextures drops those textures so they can be rebound.
 */
#include "saver/world/scene_meshes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace saver::world {

namespace {

// A resource id and the height its model is fitted to.
struct MeshEntry {
  std::int64_t resource_id;
  float height;
};

// In load order; two models each come from 309 and 320.
constexpr std::array<MeshEntry, 16> kMeshTable = {{
    {255, 7.0f},  {314, 12.0f}, {309, 8.5f},  {309, 8.5f},  {320, 11.2f}, {320, 11.2f},
    {321, 12.5f}, {315, 12.0f}, {316, 12.0f}, {317, 12.0f}, {318, 12.0f}, {319, 12.0f},
    {310, 8.4f},  {311, 8.4f},  {312, 8.4f},  {313, 8.4f},
}};

// Static, so the role pointers in SceneMeshes stay valid for the life of the process; entry i
// holds the model of kMeshTable[i].
std::array<engine::Model, kMeshTable.size()>& ModelStore() {
  static std::array<engine::Model, kMeshTable.size()> store;
  return store;
}

// Gives each material of the model, in order, the texture of the listed id
// (0: none).
void BindMaterials(engine::Model* model, engine::TextureTable& table,
                   std::initializer_list<std::int64_t> ids) {
  if (!model) return;
  std::size_t i = 0;
  for (std::int64_t id : ids) {
    if (i >= model->materials.size()) break;
    // Id 0 and ids missing from the table both give an empty slot. Ids beyond the model's
    // materials are ignored, and materials beyond the ids keep their texture.
    engine::TextureSlot* slot = id ? table.ByResource(id) : nullptr;
    model->materials[i++].texture = slot ? *slot : engine::TextureSlot();
  }
}

engine::TextureSlot Slot(engine::TextureTable& table, std::int64_t id) {
  engine::TextureSlot* slot = table.ByResource(id);
  return slot ? *slot : engine::TextureSlot();
}

}  // namespace

void LoadSceneMeshes(SceneMeshes& meshes) {
  auto& store = ModelStore();
  for (std::size_t i = 0; i < kMeshTable.size(); ++i) {
    engine::Model& model = store[i];
    // Reset first, so a model whose resource is missing ends up empty rather than keeping an
    // earlier load.
    model = engine::Model{};
    engine::LoadModelResource(model, kMeshTable[i].resource_id);
    engine::FitModelHeight(model, kMeshTable[i].height);
  }
  engine::Model& agent = store[0];
  // Only the agent is reshaped after fitting: its third axis is scaled by 0.85 and it gets an
  // extra -90 degree rotation in its second angle.
  engine::ScaleModel(agent, 1.0f, 1.0f, 0.85f);
  engine::AddModelRotation(agent, 0.0f, -90.0f, 0.0f);

  meshes.agent = &store[0];
  meshes.wall = &store[1];
  meshes.end_surround = &store[2];
  meshes.side_surround = &store[3];
  meshes.strip_left = &store[4];
  meshes.strip_right = &store[5];
  meshes.white_plane = &store[6];
  meshes.wall_alt = &store[7];
  meshes.black_wall = &store[8];
  meshes.black_wall_small = &store[10];
  meshes.door_plain = &store[12];
  meshes.door_mirror = &store[13];
  meshes.door_coded = &store[14];
  meshes.door_coded_back = &store[15];
}

void BindSceneTextures(CorridorScene& scene, engine::TextureTable& table) {
  SceneTextures& t = scene.textures;
  t.floor = Slot(table, 384);
  t.ceiling = Slot(table, 382);
  t.lamp = Slot(table, 386);
  t.wall = Slot(table, 385);
  t.door = Slot(table, 411);
  t.surround = Slot(table, 392);
  t.strip = Slot(table, 383);
  t.glint = Slot(table, 211);
  t.spark = Slot(table, 391);
  t.banner_fake = Slot(table, 388);
  t.banner_errors = Slot(table, 406);
  t.banner_unfinished = Slot(table, 408);
  t.banner_agent = Slot(table, 410);
  t.noise = Slot(table, 402);
  t.patch = Slot(table, 403);
  t.muzzle_flash = Slot(table, 404);
  constexpr std::array<std::int64_t, 6> kCodeBoxFaces = {394, 396, 395, 397, 394, 397};
  // Six faces from four ids; 394 and 397 each cover two faces.
  for (std::size_t i = 0; i < kCodeBoxFaces.size(); ++i) t.code_box[i] = Slot(table, kCodeBoxFaces[i]);

  // Material order follows each model's groups.
  const SceneMeshes& m = scene.meshes;
  BindMaterials(m.wall, table, {385});
  BindMaterials(m.wall_alt, table, {385});
  BindMaterials(m.end_surround, table, {392});
  BindMaterials(m.side_surround, table, {392});
  BindMaterials(m.strip_left, table, {383});
  BindMaterials(m.strip_right, table, {383});
  BindMaterials(m.white_plane, table, {0});
  BindMaterials(m.black_wall, table, {0});
  BindMaterials(m.black_wall_small, table, {0});
  BindMaterials(m.door_plain, table, {411, 383});       // leaf, handle
  BindMaterials(m.door_mirror, table, {411, 383});
  BindMaterials(m.door_coded, table, {383, 411});       // handle, leaf
  BindMaterials(m.door_coded_back, table, {383, 411});
  BindMaterials(m.agent, table, {417, 415, 416});       // weapon, face, body
}

void ReleaseSceneTextures(CorridorScene& scene) {
  // Clears the corridor slots, the picture, and the texture of every material of every model in
  // the store.
  scene.textures = SceneTextures{};
  scene.picture_texture.reset();
  for (engine::Model& model : ModelStore())
    for (engine::ModelMaterial& material : model.materials) material.texture.reset();
}

}  // namespace saver::world
