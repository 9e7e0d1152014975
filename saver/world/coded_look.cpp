#include "saver/world/coded_look.h"

#include "saver/engine/textures.h"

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

}  // namespace

CodeTextureSize CodeTextureSizeFor(bool high_quality) {
  return high_quality ? CodeTextureSize{256, 16, 3} : CodeTextureSize{128, 8, 2};
}

void CreateCodeTexture(platform::gfx::Device* device) {
  const CodeTextureSize size = Scene().code_texture;
  CurrentSize() = size;
  CodeTextureSlot().reset();
  engine::CreateMipTexture(CodeTextureSlot(), device, size.edge, size.edge, size.levels);
}

void ReleaseCodeTexture() { CodeTextureSlot().reset(); }

platform::gfx::Surface* CodeTexture() { return CodeTextureSlot().get(); }

// The glyph streams, the rain, the beams and the coded corridor are drawn by
// the coded look's own code, which is not here yet: these entries keep the
// frame cycle's order and do nothing.
void AdvanceCodeStreams(CorridorScene&, float) {}
void AdvanceRainAndBeams(CorridorScene&, float) {}
void RedrawCodeCells(CorridorScene&, platform::gfx::Device*) {}
void RenderCodedCorridor(CorridorScene&, platform::gfx::Device*) {}

}  // namespace saver::world
