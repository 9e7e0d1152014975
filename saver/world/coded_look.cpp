#include "saver/world/coded_look.h"

#include "saver/engine/textures.h"
#include "saver/world/code_streams.h"
#include "saver/world/coded_corridor.h"

namespace saver::world {

namespace {

CodeTextureSize& CurrentSize() {
  static CodeTextureSize size;
  return size;
}

engine::TextureSlot& CodeTextureSlot() {
  static engine::TextureSlot slot;
  return slot;
}

// The streams outlive the texture: a device rebuilt later picks them up
// where they were. They are spawned on first use, so that a run which
// never shows the coded look draws no random numbers for them and walks
// the same way as without them.
CodeStreams& Streams() {
  static CodeStreams streams;
  if (!streams.spawned) SpawnCodeStreams(streams);
  return streams;
}

// Whether the current texture holds the streams yet: a new texture is
// painted before its first use, not only on the next slow tick.
bool& Painted() {
  static bool painted = false;
  return painted;
}

}  // namespace

CodeTextureSize CodeTextureSizeFor(bool high_quality) {
  return high_quality ? CodeTextureSize{256, 16, 3} : CodeTextureSize{128, 8, 2};
}

void CreateCodeTexture(platform::gfx::Device* device) {
  const CodeTextureSize size = Scene().code_texture;
  CurrentSize() = size;
  CodeTextureSlot().reset();
  Painted() = false;
  engine::CreateMipTexture(CodeTextureSlot(), device, size.edge, size.edge, size.levels);
}

void ReleaseCodeTexture() { CodeTextureSlot().reset(); }

platform::gfx::Surface* CodeTexture() { return CodeTextureSlot().get(); }

void AdvanceCodeStreams(CorridorScene&, float t) { StepCodeStreams(Streams(), t); }

CodeEffects& Effects() {
  static CodeEffects effects;
  return effects;
}

void AdvanceRainAndBeams(CorridorScene&, float t) {
  CodeEffects& effects = Effects();
  if (!effects.rain.streams.empty()) StepCodeRain(effects.rain, t);
  StepBeams(effects.beams, t);
}

void RedrawCodeCells(CorridorScene& scene, platform::gfx::Device*) {
  if (!CodeTexture()) return;
  BuildCodeCells(Streams());
  static const engine::GlyphFont kNoFont{.glyph_count = 0};
  PaintCodeCells(Streams(), CodeTexture(), CurrentSize().cell, CurrentSize().levels,
                 scene.glyph_font ? *scene.glyph_font : kNoFont);
  Painted() = true;
}

void RenderCodedCorridor(CorridorScene& scene, platform::gfx::Device* device) {
  if (!Painted()) RedrawCodeCells(scene, device);
  DrawCodedCorridor(scene, device, CodeTexture());
}

}  // namespace saver::world
