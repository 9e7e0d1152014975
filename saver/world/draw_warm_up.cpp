#include "saver/world/draw_warm_up.h"

#include <array>
#include <cmath>
#include <memory>

#include "saver/engine/textures.h"
#include "saver/world/corridor.h"
#include "saver/world/look_change.h"
#include "saver/world/scene.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

// The last phase any world has (the coded world's walk out).
constexpr int kLastPhase = static_cast<int>(CodedPhase::WalkOut);

// The device state drawing may change, to be put back as it was.
class SavedDeviceState {
 public:
  explicit SavedDeviceState(gfx::Device* device) : device_(device) {
    for (std::uint32_t s = 0; s < gfx::kRenderStateCount; ++s)
      render_[s] = device->render_state(static_cast<gfx::RenderState>(s));
    for (std::uint32_t stage = 0; stage < gfx::kMaxTextureStages; ++stage) {
      for (std::uint32_t s = 0; s < gfx::kTextureStageStateCount; ++s)
        stages_[stage][s] = device->stage_state(stage, static_cast<gfx::TextureStageState>(s));
      textures_[stage] = device->texture(stage);
    }
    for (std::size_t t = 0; t < transforms_.size(); ++t) transforms_[t] = device->transform(kTransforms[t]);
    material_ = device->material();
    viewport_ = device->viewport();
  }
  SavedDeviceState(const SavedDeviceState&) = delete;
  SavedDeviceState& operator=(const SavedDeviceState&) = delete;
  ~SavedDeviceState() {
    // Only what differs, so a recording of the calls stays short.
    for (std::uint32_t s = 0; s < gfx::kRenderStateCount; ++s) {
      const auto state = static_cast<gfx::RenderState>(s);
      if (device_->render_state(state) != render_[s]) device_->SetRenderState(state, render_[s]);
    }
    for (std::uint32_t stage = 0; stage < gfx::kMaxTextureStages; ++stage) {
      for (std::uint32_t s = 0; s < gfx::kTextureStageStateCount; ++s) {
        const auto state = static_cast<gfx::TextureStageState>(s);
        if (device_->stage_state(stage, state) != stages_[stage][s])
          device_->SetTextureStageState(stage, state, stages_[stage][s]);
      }
      if (device_->texture(stage) != textures_[stage]) device_->SetTexture(stage, textures_[stage]);
    }
    for (std::size_t t = 0; t < transforms_.size(); ++t) device_->SetTransform(kTransforms[t], transforms_[t]);
    device_->SetMaterial(material_);
    device_->SetViewport(viewport_);
  }

 private:
  static constexpr std::array<gfx::TransformType, 3> kTransforms = {
      gfx::D3DTRANSFORMSTATE_WORLD, gfx::D3DTRANSFORMSTATE_VIEW, gfx::D3DTRANSFORMSTATE_PROJECTION};
  gfx::Device* device_;
  std::array<std::uint32_t, gfx::kRenderStateCount> render_{};
  std::array<std::array<std::uint32_t, gfx::kTextureStageStateCount>, gfx::kMaxTextureStages> stages_{};
  std::array<gfx::Surface*, gfx::kMaxTextureStages> textures_{};
  std::array<gfx::Matrix, kTransforms.size()> transforms_{};
  gfx::Material material_;
  gfx::Viewport viewport_;
};

// Every effect on, in front of a camera in the middle of the corridor.
void SwitchEverythingOn(CorridorScene& s) {
  s.world_segment = s.segment_count / 2;
  s.pitch = s.roll = 0.0f;
  s.door_angle = 45.0f;
  s.overlay_alpha = 255.0f;
  s.fade.alpha = 128.0f;
  s.visit.flash_on = true;
  s.visit.picture.glitch_level = 60.0f;
  s.visit.picture.leave_timer = 0.5f;
  s.visit.coded.rain_alpha = 255.0f;

  Glint& glint = s.glints[0];
  glint.active = true;
  glint.life = glint.full_life = glint.brightness = 1.0f;

  Sparks& sparks = s.effects.sparks;
  for (int i = 0; i < 4; ++i) sparks.pool[static_cast<std::size_t>(i)].alive = true;
  sparks.live = 4;

  LightBeams& beams = s.effects.beams;
  for (int i = 0; i < kBeamCount; ++i) {
    LightBeam& beam = beams.beams[static_cast<std::size_t>(i)];
    beam = {true, 36.0f * static_cast<float>(i), 10.0f, 0.3f, 0.6f};
  }
  beams.live = kBeamCount;

  // Two streams straight ahead that hold every glyph image between them.
  CodeRain& rain = s.effects.rain;
  rain.streams.assign(2, RainStream{});
  int image = 1;
  for (RainStream& stream : rain.streams) {
    stream.length = kRainMaxLength;
    for (auto& g : stream.glyphs) g = static_cast<std::uint8_t>(image <= 64 ? image++ : 1);
  }
}

// The glint, the sparks and the rain a little ahead of the camera, where
// they are drawn.
void PlaceEffectsAhead(CorridorScene& s) {
  const float yaw = s.yaw * gfx::kDegreesToRadians;
  const Vector3 ahead = s.position + Vector3{3.0f * std::cos(yaw), 0.0f, 3.0f * std::sin(yaw)};
  s.glints[0].position = ahead;
  for (Spark& spark : s.effects.sparks.pool)
    if (spark.alive) spark.position = ahead;
  for (RainStream& stream : s.effects.rain.streams) stream.position = ahead;
}

void DrawFrom(CorridorScene& copy, gfx::Device* device, int segment, float yaw, float z) {
  copy.position = {SegmentCentre(copy, segment), copy.eye_height, z};
  copy.yaw = yaw;
  PlaceEffectsAhead(copy);
  // Each view is drawn before the next starts, and the rasteriser lets go
  // of its draws then.
  if (gfx::FAILED(device->BeginScene())) return;
  RenderScene(copy, device);
  device->EndScene();
  device->Finish();
}

void DrawAllStates(CorridorScene& copy, gfx::Device* device) {
  // The corridor's parts differ with where the camera stands and looks
  // (its ends, the reflection, the doors): near both ends and in the
  // middle, along and across it.
  copy.state = copy.phase = 0;
  for (int segment : {1, copy.segment_count / 2, copy.segment_count - 2})
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) DrawFrom(copy, device, segment, yaw, 0.0f);
  for (int state = 1; state < kStateCount; ++state) {
    for (int phase = 0; phase <= kLastPhase; ++phase) {
      copy.state = state;
      copy.phase = phase;
      // Past the door the camera stands in the world, facing the corridor
      // the way it walks out.
      const float z = phase >= static_cast<int>(VisitPhase::Show) ? -10.0f : 0.0f;
      DrawFrom(copy, device, copy.world_segment, 0.0f, z);
    }
  }
}

}  // namespace

void WarmUpDrawing(const CorridorScene& scene, gfx::Device* device) {
  if (!device) return;
  SavedDeviceState saved(device);
  gfx::Viewport pixel = device->viewport();
  pixel.width = pixel.height = 1;
  device->SetViewport(pixel);
  // A large record: held on the heap.
  auto copy = std::make_unique<CorridorScene>(scene);
  SwitchEverythingOn(*copy);
  // The picture worlds show the picture their visit decodes; until the
  // first, a small texture of the same kind stands in (it goes with the copy).
  if (!copy->picture_texture) engine::CreateBlankTexture(copy->picture_texture, device, 4, 4);
  DrawAllStates(*copy, device);
  // The other look; toggled back after, since the copy shares the models.
  ToggleLook(*copy);
  DrawAllStates(*copy, device);
  ToggleLook(*copy);
}

}  // namespace saver::world
