// The coded world: past the door the camera flies free through falling
// code inside a box of code pictures, looks up, rises between beams of
// light, and falls back into the corridor at a door.
#include <algorithm>

#include "saver/world/code_beams.h"
#include "saver/world/code_rain.h"
#include "saver/world/corridor.h"
#include "saver/world/scene_random.h"
#include "saver/world/visit_frame.h"
#include "saver/world/world_drawing.h"

namespace saver::world {

namespace {

// Rain alpha changes by 25 a unit, so it drops from 255 to 0 in about 10 units while falling back.
constexpr float kRainFade = 25.0f;
// During flight a new look target is drawn every 25 units.
constexpr float kTurnPeriod = 25.0f;
// Rise speed grows by 1 a unit, so the beams start about 8 units into the rise and the speed caps
// at 20 after 20 units.
constexpr float kBeamRiseSpeed = 8.0f;
constexpr float kMaxRiseSpeed = 20.0f;


// An offset of 10 to 15 units from the camera with a random sign, drawn separately for each axis.
float RandomOffset(SceneRandom& random) {
  const float size = random.Unit() * 5.0f + 10.0f;
  return random.Below(2) == 0 ? size : -size;
}

// Runs as the door starts to open and sets the rain to full at once. The rain streams live in
// scene.effects, so they are built only the first time and reused by later visits.
void Arrive(CorridorScene& scene) {
  scene.visit.coded.rain_alpha = 255.0f;
  if (scene.effects.rain.streams.empty()) InitCodeRain(scene.effects.rain, scene.random);
}

void Begin(CorridorScene&) {}

// From where the camera passed the wall: free flight from the current yaw.
void StartFlight(CorridorScene& scene) {
  CodedVisit& coded = scene.visit.coded;
  scene.walk_direction = 0.0f;
  scene.pitch = 0.0f;
  // The segment, 5..11, where the camera later drops back into the corridor.
  scene.world_segment = scene.random.Below(7) + 5;
  coded.show_timer = 250.0f;
  coded.turn_timer = kTurnPeriod;
  // Free yaw starts from the current yaw, so the flight carries on in the heading the camera had
  // when it passed the door.
  scene.free_yaw = {scene.yaw, 0.0f, 0.0f, 10.0f};
  scene.free_pitch = {0.0f, 0.0f, 0.0f, 10.0f};
  scene.free_roll = {0.0f, 0.0f, 0.0f, 10.0f};
  scene.hold_free_look = false;
  scene.look_at_mode = false;
  scene.coded_world = false;
}

VisitStep Step(CorridorScene& scene, float dt) {
  CodedVisit& coded = scene.visit.coded;
  Vector3& p = scene.position;
  const auto phase = PhaseOf<CodedPhase>(scene);
  // The code box moves through the door phases, flight, look-up and rise, but not while falling
  // back.
  if (phase >= CodedPhase::DoorOpens && phase <= CodedPhase::Rise) {
    StepCodeBox(scene.effects.box, dt);
    if (phase <= CodedPhase::ThroughDoor)
      coded.rain_alpha = std::min(255.0f, coded.rain_alpha + kRainFade * dt);
  }
  switch (phase) {
    case CodedPhase::Approach:
    case CodedPhase::DoorOpens:
    case CodedPhase::ThroughDoor: {
      const DoorWay way{VisitDoor(scene), 1.5f * scene.half_width, Arrive};
      if (StepDoorWay(scene, way, dt)) {
        StartFlight(scene);
        SetPhase(scene, CodedPhase::Flight);
      }
      return VisitStep::Continue;
    }
    case CodedPhase::Flight:
      // Moves along pitch and yaw at walk speed: at pitch 0 and yaw 90 all the motion goes into
      // +z.
      p.x += dt * CosDegrees(scene.pitch) * CosDegrees(scene.yaw) * scene.walk_speed;
      p.y += dt * SinDegrees(scene.pitch) * scene.walk_speed;
      p.z += dt * CosDegrees(scene.pitch) * SinDegrees(scene.yaw) * scene.walk_speed;
      if (Elapsed(coded.turn_timer, dt, kTurnPeriod))
        scene.look_target = {p.x + RandomOffset(scene.random), p.y + RandomOffset(scene.random), p.z + RandomOffset(scene.random)};
      coded.show_timer -= dt;
      if (coded.show_timer <= 0.0f) {
        scene.look_target = {p.x + 0.3f, p.y + 10.0f, p.z};
        scene.hold_free_look = true;
        // Tilt up: the pitch swing starts afresh from where it is.
        FreeLookChannel& pitch = scene.free_pitch;
        // The base absorbs the current swing and the target brings base + target to 89: base 10
        // with current 5 becomes base 15 with target 74.
        pitch.base += pitch.current;
        pitch.current = 0.0f;
        pitch.target = std::clamp(89.0f - pitch.base, -89.0f - pitch.base, 89.0f - pitch.base);
        SetPhase(scene, CodedPhase::LookUp);
      }
      return VisitStep::Continue;
    case CodedPhase::LookUp:
      // The rise waits until the camera's pitch passes 88.
      if (scene.pitch > 88.0f) {
        coded.show_timer = 60.0f;
        coded.rise_speed = 0.0f;
        SetPhase(scene, CodedPhase::Rise);
      }
      return VisitStep::Continue;
    case CodedPhase::Rise:
      coded.rise_speed = std::min(kMaxRiseSpeed, coded.rise_speed + dt);
      // The beams start once per visit, and only when none are still live.
      if (coded.rise_speed > kBeamRiseSpeed && !coded.beams_started &&
          scene.effects.beams.live == 0) {
        StartBeams(scene.effects.beams, scene.random);
        coded.beams_started = true;
      }
      p.y += dt * coded.rise_speed;
      scene.look_target.y = p.y + 10.0f;
      coded.show_timer -= dt;
      if (coded.show_timer <= 0.0f) {
        coded.return_depth = -200.0f;
        scene.door_angle = 0.0f;
        // The corridor returned to takes its look from coded_look.
        scene.coded_world = scene.coded_look;
        p.z = -10.0f;
        scene.look_target.z = -9.0f;
        scene.effects.beams.respawn = false;
        PlayDoorSound(scene);
        SetPhase(scene, CodedPhase::FallBack);
      }
      return VisitStep::Continue;
    case CodedPhase::FallBack:
      // The camera keeps rising, ever slower down to 1 a unit, while return_depth climbs at 0.95
      // of that speed. Entering at 20, the speed reaches 1 after 19 units with the depth near
      // -10.5, so WalkOut follows about half a unit later.
      p.y += dt * coded.rise_speed;
      coded.rise_speed = std::max(1.0f, coded.rise_speed - dt);
      OpenDoorFurther(scene, dt);
      coded.rain_alpha = std::max(0.0f, coded.rain_alpha - kRainFade * dt);
      coded.return_depth += dt * coded.rise_speed * 0.95f;
      if (coded.return_depth > -10.0f) {
        // Back at the door of the chosen segment, walking out of it.
        p = {SegmentCentre(scene, scene.world_segment), scene.eye_height, coded.return_depth};
        // Yaw 90 with a look target at z -0.01 faces +z, towards the corridor.
        scene.yaw = 90.0f;
        scene.pitch = 0.0f;
        scene.look_target = {p.x, scene.eye_height, -0.01f};
        scene.look_at_mode = true;
        SetPhase(scene, CodedPhase::WalkOut);
      }
      return VisitStep::Continue;
    case CodedPhase::WalkOut:
      // The door is held wide open while walking out.
      scene.door_angle = 90.0f;
      return StepWalkOut(scene, dt);
  }
  return VisitStep::Continue;
}

void DrawCodeWorld(const CorridorScene& scene, platform::gfx::Device* device,
                   const FrameView& view) {
  if (!device) return;
  // Box and rain share rain_alpha, so both fade out together while falling back.
  const float alpha = scene.visit.coded.rain_alpha;
  const SceneTextures& t = scene.textures;
  const std::array<platform::gfx::Surface*, 6> faces = {
      t.code_box[0].get(), t.code_box[1].get(), t.code_box[2].get(),
      t.code_box[3].get(), t.code_box[4].get(), t.code_box[5].get()};
  ApplyRenderBlock(device, RenderBlock::Solid);
  device->SetRenderState(platform::gfx::D3DRENDERSTATE_FOGENABLE, 0);
  DrawCodeBox(scene.effects.box, device, faces, view.view, alpha);
  // Without a glyph font the rain is skipped; the box and beams still draw.
  if (scene.glyph_font) {
    DrawCodeRain(scene.effects.rain, device, *scene.glyph_font, view, alpha);
  }
  DrawBeams(scene.effects.beams, device, view.eye, t.lamp.get());
  ApplyRenderBlock(device, RenderBlock::Solid);
}

void Draw(const CorridorScene& scene, platform::gfx::Device* device, const FrameView& view) {
  switch (PhaseOf<CodedPhase>(scene)) {
    case CodedPhase::Flight:
    case CodedPhase::LookUp:
    case CodedPhase::Rise:
    case CodedPhase::FallBack:
      DrawCodeWorld(scene, device, view);
      return;
    // WalkOut is drawn as a door phase, with the black panels while the camera is still behind the
    // -z wall.
    default:
      DrawDoorPhases(scene, device, view);
  }
}

}  // namespace

const WorldOperations kCodedWorld{Begin, Step, Draw};

}  // namespace saver::world
