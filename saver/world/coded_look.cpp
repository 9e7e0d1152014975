/*
 * Links the scene's effects to the code streams and to the corridor drawing. Streams are spawned
 * on their first advance. CreateCodeTexture records the size and makes a fresh, unpainted texture.
 * RedrawCodeCells rebuilds the cells from the streams and paints them into that texture.
 * RenderCodedCorridor draws with whatever texture exists, which may be none.
 */
#include "saver/world/coded_look.h"

#include "saver/engine/textures.h"
#include "saver/world/code_streams.h"
#include "saver/world/coded_corridor.h"

namespace saver::world {

void EnsureCodeStreams(CorridorScene& scene) {
  CodeStreams& streams = scene.effects.streams;
  if (!streams.spawned) SpawnCodeStreams(streams, scene.random);
}

CodeTextureSize CodeTextureSizeFor(bool high_quality) {
  return high_quality ? CodeTextureSize{256, 16, 3} : CodeTextureSize{128, 8, 2};
}

void CreateCodeTexture(CorridorScene& scene, platform::gfx::Device* device) {
  SceneEffects& effects = scene.effects;
  // The size the texture was made with is kept, so repaints use its cell size and level count even
  // if scene.code_texture changes later.
  effects.code_texture_size = scene.code_texture;
  effects.code_texture.reset();
  effects.code_texture_painted = false;
  engine::CreateMipTexture(effects.code_texture, device, scene.code_texture.edge,
                           scene.code_texture.edge, scene.code_texture.levels);
}

void ReleaseCodeTexture(CorridorScene& scene) { scene.effects.code_texture.reset(); }

void AdvanceCodeStreams(CorridorScene& scene, float t) {
  EnsureCodeStreams(scene);
  StepCodeStreams(scene.effects.streams, t, scene.random);
}

void AdvanceRainAndBeams(CorridorScene& scene, float t) {
  SceneEffects& effects = scene.effects;
  // Rain steps only when it has streams; the beams step every time.
  if (!effects.rain.streams.empty()) StepCodeRain(effects.rain, t, scene.random);
  StepBeams(effects.beams, t, scene.random);
}

void RedrawCodeCells(CorridorScene& scene) {
  SceneEffects& effects = scene.effects;
  // Without a texture nothing is built or painted, and the painted flag stays as it was.
  if (!effects.code_texture) return;
  BuildCodeCells(effects.streams);
  // A font with zero glyphs is used when the scene has no glyph font.
  static const engine::GlyphFont kNoFont{.glyph_count = 0};
  PaintCodeCells(effects.streams, effects.code_texture.get(), effects.code_texture_size.cell,
                 effects.code_texture_size.levels, scene.glyph_font ? *scene.glyph_font : kNoFont);
  effects.code_texture_painted = true;
}

void RenderCodedCorridor(const CorridorScene& scene, platform::gfx::Device* device,
                         const FrameView& view) {
  DrawCodedCorridor(scene, device, view, scene.effects.code_texture.get());
}

}  // namespace saver::world
