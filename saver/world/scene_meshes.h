#pragma once
// The scene's sixteen models: loaded from MESHES resources and fitted to
// their heights before any device exists, and given their textures by role
// once the textures are loaded.

#include "saver/engine/texture_table.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

// Loads and fits every model into the process's model store and points the
// scene's mesh roles at them. A missing resource leaves that model empty.
void LoadSceneMeshes(SceneMeshes& meshes);

// Binds the corridor's texture slots and the models' material textures
// from the renderer's table (by TEXTURES id).
void BindSceneTextures(CorridorScene& scene, engine::TextureTable& table);
// Drops every texture reference the scene holds.
void ReleaseSceneTextures(CorridorScene& scene);

}  // namespace saver::world
