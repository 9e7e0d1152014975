// The unfinished world: the chosen picture with patches of raw surface
// drifting over it, the unfinished banner flickering.
#include <utility>

#include "saver/world/picture_world.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace {

constexpr float kPatchHalfSize = 0.3f;
constexpr float kPatchScreenScale = 0.25f;  // of the half-size, on screen
constexpr float kPatchTextureScale = 5.0f;

void Begin(CorridorScene& scene) {
  for (Patch& patch : scene.visit.picture.patches) {
    patch.x = scene.random.Unit();
    patch.y = scene.random.Unit();
    patch.vx = scene.random.Unit() * 2.0f - 1.0f;
    patch.vy = scene.random.Unit() * 2.0f - 1.0f;
  }
}

// Each patch drifts and bounces at the edges of the unit square.
void Drift(CorridorScene& scene, float dt) {
  for (Patch& patch : scene.visit.picture.patches) {
    for (auto [p, v] : {std::pair{&patch.x, &patch.vx}, std::pair{&patch.y, &patch.vy}}) {
      *p += 0.25f * *v * dt;
      if (*p < 0.0f) *p = -*p, *v = -*v;
      if (*p > 1.0f) *p = 2.0f - *p, *v = -*v;
      if (*p < 0.0f || *p > 1.0f) *p = 0.5f;  // a frame long enough to cross the square
    }
  }
}

VisitStep Step(CorridorScene& scene, float dt) {
  const PictureWorldRules rules{1.5f * scene.half_width, -125.0f, 0.55f, Drift, true};
  return StepPictureWorld(scene, rules, dt);
}

void DrawPatches(const CorridorScene& scene, platform::gfx::Device* device, const ScreenQuad& over,
                 float grey) {
  const float half = kPatchHalfSize * kPatchScreenScale;
  for (const Patch& patch : scene.visit.picture.patches) {
    ScreenQuad quad;
    quad.x = patch.x - half;
    quad.w = 2.0f * half;
    quad.y = over.y + (patch.y - half) * over.h;
    quad.h = 2.0f * half * over.h;
    quad.colour = GreyColour(grey);
    const float u0 = (patch.x - half) * kPatchTextureScale, u1 = (patch.x + half) * kPatchTextureScale;
    const float v0 = (patch.y - half) * kPatchTextureScale, v1 = (patch.y + half) * kPatchTextureScale;
    quad.u = {u0, u0, u1, u1};
    quad.v = {v1, v0, v1, v0};
    DrawScreenQuad(device, scene.textures.patch.get(), quad, RenderBlock::ScreenOpaque);
  }
}

void Draw(const CorridorScene& scene, platform::gfx::Device* device, const FrameView& view) {
  switch (PhaseOf<VisitPhase>(scene)) {
    case VisitPhase::Show: {
      const ScreenQuad picture = DrawPicture(scene, device, 255.0f);
      DrawPatches(scene, device, picture, 255.0f);
      if (scene.visit.flash_on) DrawBanner(device, scene.textures.banner_unfinished.get(), 255.0f);
      return;
    }
    case VisitPhase::ShowEnds: {
      const ScreenQuad picture = DrawPicture(scene, device, 155.0f);
      DrawPatches(scene, device, picture, 155.0f);
      return;
    }
    default:
      DrawDoorPhases(scene, device, view);
  }
}

}  // namespace

const WorldOperations kUnfinishedWorld{Begin, Step, Draw};

}  // namespace saver::world
