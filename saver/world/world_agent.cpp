// The agent: behind the end door a figure stands and fires; the screen
// goes black, a banner shows, and the walk starts again at the corridor's
// beginning.
#include <algorithm>

#include "saver/world/corridor.h"
#include "saver/world/corridor_render.h"
#include "saver/world/fade.h"
#include "saver/world/visit_frame.h"
#include "saver/world/world_drawing.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

// The figure stands this far past the end wall's x; the muzzle flash is drawn 0.05 nearer the
// camera.
constexpr float kFigureBeyondWall = 4.5f;
// The model is placed at half this height.
constexpr float kFigureHeight = 7.0f;
constexpr float kFigureYaw = -90.0f;  // facing down the corridor
// The shot timer is set to this when the door passes 60 degrees, but it only counts down once the
// door stands at 90.
constexpr float kFirstShot = 8.0f;
constexpr float kShotPeriod = 10.5f;
constexpr float kMuzzleY = 5.71f, kMuzzleZ = 0.664f, kMuzzleSize = 0.5f;

void Begin(CorridorScene&) {}

// Walks on along +x, facing 10 units ahead, never past the last segment's
// centre (a long frame stops there).
void WalkOn(CorridorScene& scene, float dt) {
  scene.walk_direction = 0.0f;
  Vector3& p = scene.position;
  p.x = std::min(p.x + dt * scene.walk_speed, SegmentCentre(scene, scene.segment_count - 1));
  scene.look_target = {p.x + 10.0f, scene.eye_height, 0.0f};
}

// Puts the camera level, four half-lengths past the start wall and looking 100 ahead, with the
// fade armed fully black at 255 so the Restart phase can step it clear.
void Restart(CorridorScene& scene) {
  scene.walk_direction = 0.0f;
  scene.yaw = 0.0f;
  scene.pitch = 0.0f;
  scene.position = {StartWallX(scene) + 4.0f * scene.segment_half_length, scene.eye_height, 0.0f};
  scene.look_target = {scene.position.x + 100.0f, scene.eye_height, 0.0f};
  scene.walk_timer = kReturnWalkTimer;
  scene.door_angle = 0.0f;
  ArmFade(scene.fade, 0, 0, 0, 255.0f, 0.15f, false);
}

VisitStep Step(CorridorScene& scene, float dt) {
  AgentVisit& agent = scene.visit.agent;
  VisitState& visit = scene.visit;
  switch (PhaseOf<AgentPhase>(scene)) {
    case AgentPhase::Approach: {
      WalkOn(scene, dt);
      // Half a segment past segment n - 3's x: with first_segment_x 0, half-length 5 and 10
      // segments, this is 70 + 5 = 75.
      const float door_at = scene.first_segment_x +
                            2.0f * scene.segment_half_length * static_cast<float>(scene.segment_count - 3) +
                            scene.segment_half_length;
      if (scene.position.x > door_at) {
        scene.door_angle = 0.0f;
        scene.door_side = 1;
        PlayDoorSound(scene);
        SetPhase(scene, AgentPhase::DoorOpens);
      }
      return VisitStep::Continue;
    }
    case AgentPhase::DoorOpens:
      WalkOn(scene, dt);
      OpenDoorFurther(scene, dt);
      // Shooting keeps opening the door from here up to 90.
      if (scene.door_angle > kDoorWideOpen) {
        // Shooting lasts 15 units. Entering near 60 degrees, the door needs about 6 units to reach
        // 90 and the first shot 8 more, so about one flash falls before the fade.
        agent.agent_timer = 15.0f;
        visit.flash_on = false;
        visit.flash_timer = kFirstShot;
        SetPhase(scene, AgentPhase::Shooting);
      }
      return VisitStep::Continue;
    case AgentPhase::Shooting: {
      // The shots start only once the door stands fully open.
      const bool was_open = scene.door_angle >= 90.0f;
      OpenDoorFurther(scene, dt);
      // The && keeps Elapsed from counting until the door was already open at the start of the
      // frame.
      if (was_open && Elapsed(visit.flash_timer, dt, kShotPeriod)) {
        visit.flash_on = !visit.flash_on;
        PlayShotSound(scene);
      }
      agent.agent_timer -= dt;
      if (agent.agent_timer <= 0.0f) {
        // Lifting the look target 10 above the camera tilts the view up as the screen goes black.
        scene.look_target.y = scene.position.y + 10.0f;
        ArmFade(scene.fade, 0, 0, 0, 0.0f, 0.1f, true);
        visit.flash_on = false;
        SetPhase(scene, AgentPhase::FadeOut);
      }
      return VisitStep::Continue;
    }
    case AgentPhase::FadeOut:
      // The fade armed in Shooting rises here; the phase ends once its alpha reaches 255.
      StepFade(scene.fade, dt * 100.0f);
      if (scene.fade.alpha >= 255.0f) {
        // 30 units of black follow, then 35 units of banner.
        agent.agent_timer = 30.0f;
        SetPhase(scene, AgentPhase::Dark);
      }
      return VisitStep::Continue;
    case AgentPhase::Dark:
      agent.agent_timer -= dt;
      if (agent.agent_timer <= 0.0f) {
        agent.agent_timer = 35.0f;
        scene.fade.alpha = 0.0f;
        SetPhase(scene, AgentPhase::Banner);
      }
      return VisitStep::Continue;
    case AgentPhase::Banner:
      agent.agent_timer -= dt;
      if (agent.agent_timer <= 0.0f) {
        Restart(scene);
        SetPhase(scene, AgentPhase::Restart);
      }
      return VisitStep::Continue;
    case AgentPhase::Restart:
      // The camera walks on while the black armed by Restart falls. The visit ends only once the
      // fade is clear, handing back state 0 with the green fade armed.
      scene.position.x += dt * scene.walk_speed;
      StepFade(scene.fade, dt * 100.0f);
      if (!FadeIsClear(scene.fade)) return VisitStep::Continue;
      ArmGreenFade(scene);
      scene.state = 0;
      scene.phase = 0;
      return VisitStep::Done;
  }
  return VisitStep::Continue;
}

void DrawFigure(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  if (!device) return;
  const float x = EndWallX(scene) + kFigureBeyondWall;
  ApplyRenderBlock(device, RenderBlock::Solid);
  // Fog is turned off and ambient set to full, so the figure at the corridor's far end is not
  // blended into the fog.
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(255));
  if (engine::Model* figure = scene.meshes.agent) {
    engine::SetModelPosition(*figure, x, kFigureHeight / 2.0f, 0.0f);
    engine::SetModelRotation(*figure, 0.0f, kFigureYaw, 0.0f);
    engine::DrawModel(*figure, device);
  }
  // The flash billboard is drawn only while flash_on is set; Solid is restored afterwards for
  // whatever is drawn next.
  if (!scene.visit.flash_on) return;
  const auto flash =
      Billboard(scene, view.view, {x - 0.05f, kMuzzleY, kMuzzleZ}, kMuzzleSize);
  ApplyRenderBlock(device, RenderBlock::BillboardAlpha);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  device->SetTexture(0, scene.textures.muzzle_flash.get());
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_VERTEX, flash.data(), 4, 0);
  ApplyRenderBlock(device, RenderBlock::Solid);
}

void Draw(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  switch (PhaseOf<AgentPhase>(scene)) {
    // From the door opening until the screen is black, the figure is drawn behind the open door.
    // Dark draws nothing and Banner draws only the banner.
    case AgentPhase::DoorOpens:
    case AgentPhase::Shooting:
    case AgentPhase::FadeOut:
      DrawCorridorInLook(scene, device, view);
      DrawFigure(scene, device, view);
      return;
    case AgentPhase::Dark:
      return;
    case AgentPhase::Banner:
      DrawBanner(device, scene.textures.banner_agent.get(), 255.0f);
      return;
    // Approach and Restart show just the corridor walk.
    default:
      DrawCorridorInLook(scene, device, view);
  }
}

}  // namespace

const WorldOperations kAgentWorld{Begin, Step, Draw};

}  // namespace saver::world
