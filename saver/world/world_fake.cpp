// The fake world: the chosen picture under scrolling noise, glitch flashes
// coming faster as the camera nears the corridor, the fake banner
// flickering.
#include <algorithm>

#include "saver/world/picture_world.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace {

constexpr float kGlitchSpeed = 75.0f;
constexpr float kGlitchPeak = 125.0f;
constexpr float kShowEndZ = -35.0f;

void Begin(CorridorScene&) {}

void Animate(CorridorScene& scene, float dt) {
  PictureVisit& p = scene.visit.picture;
  const float scroll = dt * (scene.random.Unit() * 2.5f + 0.5f);
  for (float& v : p.noise_scroll) v += scroll;
  while (p.noise_scroll[0] > 8.0f)
    for (float& v : p.noise_scroll) v -= 8.0f;

  if (p.glitch_rising) {
    p.glitch_level += kGlitchSpeed * dt;
    if (p.glitch_level >= kGlitchPeak) p.glitch_level = kGlitchPeak, p.glitch_rising = false;
  } else {
    p.glitch_level = std::max(0.0f, p.glitch_level - kGlitchSpeed * dt);
  }
  p.glitch_timer -= dt;
  if (p.glitch_timer <= 0.0f && !p.glitch_rising && p.glitch_level <= 0.0f) {
    // Nearer the corridor, the next glitch comes sooner.
    p.glitch_rising = true;
    p.glitch_timer = scene.random.Unit() * std::max(0.0f, -scene.position.z + kShowEndZ) * 0.5f;
  }
}

VisitStep Step(CorridorScene& scene, float dt) {
  const PictureWorldRules rules{25.0f, -95.0f, 0.75f, Animate, false};
  return StepPictureWorld(scene, rules, dt);
}

void DrawNoise(const CorridorScene& scene, platform::gfx::Device* device, ScreenQuad quad,
               float grey) {
  const auto& scroll = scene.visit.picture.noise_scroll;
  quad.colour = GreyColour(grey);
  quad.v = {scroll[0] + 1.0f, scroll[1], scroll[2] + 1.0f, scroll[3]};
  DrawScreenQuad(device, scene.textures.noise.get(), quad, RenderBlock::ScreenAdded);
}

void Draw(const CorridorScene& scene, platform::gfx::Device* device, const FrameView& view) {
  const PictureVisit& p = scene.visit.picture;
  switch (PhaseOf<VisitPhase>(scene)) {
    case VisitPhase::Show: {
      const float grey = 255.0f - p.glitch_level;
      const ScreenQuad picture = DrawPicture(scene, device, grey);
      if (scene.visit.flash_on) DrawBanner(device, scene.textures.banner_fake.get(), grey);
      DrawNoise(scene, device, picture, p.glitch_level);
      return;
    }
    case VisitPhase::ShowEnds:
      DrawNoise(scene, device, DrawPicture(scene, device, 155.0f), 155.0f);
      return;
    default:
      DrawDoorPhases(scene, device, view);
  }
}

}  // namespace

const WorldOperations kFakeWorld{Begin, Step, Draw};

}  // namespace saver::world
