#include "saver/world/world_drawing.h"

#include "saver/engine/overlay.h"
#include "saver/world/coded_look.h"
#include "saver/world/corridor.h"
#include "saver/world/corridor_render.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

void DrawModelAt(engine::Model* model, gfx::Device* device, float x, float y, float z, float yaw) {
  if (!model) return;
  engine::SetModelPosition(*model, x, y, z);
  engine::SetModelRotation(*model, 0.0f, yaw, 0.0f);
  engine::DrawModel(*model, device);
}

// Black panels on the world's side of the -z wall, turned to face it: the
// doorway's own panel, and its neighbours with the smaller opening. Their
// models carry no texture (an empty stage samples white), so they are lit
// with no ambient light to show black.
void DrawWorldSideWall(const CorridorScene& scene, gfx::Device* device) {
  ApplyRenderBlock(device, RenderBlock::Solid);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(0));
  device->SetTexture(0, nullptr);
  const float z = -scene.half_width - 0.05f;
  const int door = scene.world_segment;
  for (int i = door - 2; i <= door + 2; ++i) {
    if (i < 0 || i >= scene.segment_count) continue;
    engine::Model* panel = i == door ? scene.meshes.black_wall : scene.meshes.black_wall_small;
    DrawModelAt(panel, device, SegmentCentre(scene, i), kPanelCentreY, z, 0.0f);
  }
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(255));
  ApplyRenderBlock(device, RenderBlock::Solid);
}

}  // namespace

void DrawCorridorInLook(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  if (scene.coded_look) {
    RenderCodedCorridor(scene, device, view);
  } else {
    RenderPlainCorridor(scene, device, view);
  }
}

void DrawDoorPhases(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  DrawCorridorInLook(scene, device, view);
  if (device && scene.position.z < -scene.half_width) DrawWorldSideWall(scene, device);
}

void DrawScreenQuad(gfx::Device* device, gfx::Surface* texture, const ScreenQuad& quad,
                    RenderBlock block) {
  if (!device) return;
  gfx::Viewport viewport;
  device->GetViewport(&viewport);
  engine::OverlayQuad q;
  engine::InitQuad(q);
  engine::SetQuadRect(q, viewport, quad.x, quad.y, quad.w, quad.h);
  for (std::size_t i = 0; i < 4; ++i) {
    q.v[i].color = quad.colour;
    q.v[i].tu = quad.u[i];
    q.v[i].tv = quad.v[i];
  }
  ApplyRenderBlock(device, block);
  device->SetTexture(0, texture);
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_TLVERTEX, q.v.data(), 4, 0);
}

void DrawBanner(gfx::Device* device, gfx::Surface* texture, float grey) {
  ScreenQuad quad;
  quad.x = 0.25f;
  quad.y = 0.45f;
  quad.w = 0.5f;
  quad.h = 0.1f;
  quad.colour = GreyColour(grey);
  // Opaque: its dark ground keeps the lettering legible over a bright
  // picture.
  DrawScreenQuad(device, texture, quad, RenderBlock::ScreenOpaque);
}

}  // namespace saver::world
