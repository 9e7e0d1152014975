/*
 * Runs one scene per process and drives it each frame. InitScene seeds the scene's random numbers,
 * loads the meshes, builds the corridor and places the camera. Each frame, UpdateScene advances
 * scene time and takes walk decisions. It then steps the console, the current state and the
 * camera, collects the picture, and steps the glints and the slow tick. RenderScene then draws the
 * current state, the fade and the console overlay. The slow tick and RedrawCodeTexture share
 * slow_tick.flag: the tick raises it and the redraw after rendering lowers it.
 */
#include "saver/world/scene.h"

#include <cmath>
#include <cstdio>

#include "platform/system/system.h"
#include "saver/engine/renderer.h"
#include "saver/world/camera.h"
#include "saver/world/coded_look.h"
#include "saver/world/console_overlay.h"
#include "saver/world/construction.h"
#include "saver/world/corridor.h"
#include "saver/world/draw_warm_up.h"
#include "saver/world/fade.h"
#include "saver/world/glints.h"
#include "saver/world/look_change.h"
#include "saver/world/render_blocks.h"
#include "saver/world/scene_meshes.h"
#include "saver/world/scene_random.h"
#include "saver/world/scene_states.h"
#include "saver/world/walk_decision.h"
#include "saver/world/picture_loading.h"
#include "saver/world/world_kinds.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

constexpr float kSlowTickPeriod = 6.0f / 20.0f;  // 0.3 units, 30 ms

// Falls back to engine::kGlyphCount when no font is bound, so the console can still step.
int GlyphCount(const CorridorScene& scene) {
  return scene.glyph_font ? scene.glyph_font->glyph_count : engine::kGlyphCount;
}

// Tells on_phase_change when state or phase moved since the last report.
void ReportPhaseChange(CorridorScene& scene) {
  // Compares against the pair last reported. The pair is stored even when no callback is set, so
  // turning tracing on later reports only changes made after that.
  if (scene.state == scene.reported_state && scene.phase == scene.reported_phase) return;
  scene.reported_state = scene.state;
  scene.reported_phase = scene.phase;
  if (scene.on_phase_change) scene.on_phase_change(scene.state, scene.phase, scene.time_ms);
}

// The scene's own step: decisions, typing, the state's updater, the camera.
// Decisions come only while walking the corridor: a visit's own walk must
// not be cut short by one.
void StepScene(CorridorScene& scene, gfx::Device* device, float dt) {
  // Besides state 0, a decision needs walk_timer below zero and a clear fade. The change it makes
  // is reported at once, before the state's updater runs.
  if (scene.state == 0 && scene.walk_timer < 0.0f && FadeIsClear(scene.fade)) {
    TakeWalkDecision(scene, device);
    ReportPhaseChange(scene);
  }
  StepConsole(scene.console_overlay, dt, GlyphCount(scene), scene.random);
  UpdateCurrentState(scene, device, dt);
  // Reported again because the updater can move state or phase; ReturnToCorridor, for one, sets
  // both to 0.
  ReportPhaseChange(scene);
  OrientCamera(scene, dt);
}

// The slow tick runs at most once a frame, with everything gathered since
// the last one, and keeps only the remainder of one period.
void StepSlowTick(CorridorScene& scene, float dt) {
  SlowTick& tick = scene.slow_tick;
  tick.accumulator += dt;
  // Strictly greater: an accumulator of exactly one period waits another frame.
  if (tick.accumulator <= kSlowTickPeriod) return;
  SpawnGlints(scene);
  // Code streams, rain and beams advance by the whole gathered time, not by one period, so a slow
  // frame rate moves them as far as a fast one.
  if (scene.coded_world) AdvanceCodeStreams(scene, tick.accumulator * 0.06f);
  AdvanceRainAndBeams(scene, tick.accumulator * 0.04f);
  // Raised for RedrawCodeTexture, which repaints after the frame is rendered and then lowers it.
  tick.flag = true;
  // Whole periods at once (a long pause must not loop for ages), then the
  // last step by step against rounding.
  const float excess = tick.accumulator - kSlowTickPeriod;
  // For example, an accumulator of 3.1 gives an excess of 2.8 and floor(2.8 / 0.3) = 9, which
  // leaves 0.4; the loop then leaves 0.1. A normal 0.45 gives a floor of 0, and the loop alone
  // leaves 0.15.
  tick.accumulator -= kSlowTickPeriod * std::floor(excess / kSlowTickPeriod);
  while (tick.accumulator > kSlowTickPeriod) tick.accumulator -= kSlowTickPeriod;
}

}  // namespace

// Built on first use; every Scene* function and hook below works on this one object.
CorridorScene& Scene() {
  static CorridorScene scene;
  return scene;
}

// For example, last 0xFFFFFFF0 and now 0x00000010 give 0x20, which is 32 ms across the wrap.
std::uint32_t ElapsedMilliseconds(std::uint32_t* last_ms, std::uint32_t now_ms) {
  const std::uint32_t elapsed = now_ms - *last_ms;  // modulo 2^32: survives the wrap
  *last_ms = now_ms;
  return elapsed;
}

HRESULT InitScene(CorridorScene& scene, const saver::SaverSettings& settings) {
  scene.random.Seed(platform::system::RandomSeedFromTime());
  LoadSceneMeshes(scene.meshes);
  scene.ZNORMAL = settings.ZNORMAL;
  scene.ZBROKEN = settings.ZBROKEN;
  scene.ZMISSING = settings.ZMISSING;
  scene.ZLUMORAED = settings.ZLUMORAED;
  scene.MWKORIN = settings.MWKORIN;
  scene.glyph_font = &engine::Textures().font;

  ConstructScene(scene, kHalfWidth, kSegmentCount, kPictureCount);

  // These replace any position, yaw and pitch set earlier by SetSceneStartValues.
  scene.position = {0.0f, kEyeHeight, 0.0f};
  scene.yaw = 0.0f;
  scene.pitch = 0.0f;
  scene.roll = 0.0f;
  scene.walk_direction = 0.0f;
  scene.look_target = {50.0f, kEyeHeight, 0.0f};
  scene.walk_speed = 0.95f;
  scene.eye_height = kEyeHeight;
  // 10 units is one second at 100 ms a unit; StepScene takes no decision while walk_timer is not
  // below zero.
  scene.walk_timer = 10.0f;
  scene.state = 0;
  scene.phase = 0;

  // RType 1 sets alternate_looks and RType 3 toggles the look once now; any other value does
  // neither.
  scene.alternate_looks = settings.RType == 1 ? 1 : 0;
  if (settings.RType == 3) ToggleLook(scene);
  scene.code_texture = CodeTextureSizeFor(settings.HiTexQuality != 0);
  return gfx::S_OK;
}

HRESULT UpdateScene(CorridorScene& scene, gfx::Device* device, float dt) {
  // dt is in 100 ms units, so multiplying by 100 keeps time_ms in milliseconds; a double keeps
  // small steps from being lost over long runs.
  scene.time_ms += static_cast<double>(dt) * 100.0;
  StepScene(scene, device, dt);
  // The picture goes on its texture once decoded, and before a world
  // shows it.
  const bool showing = IsPictureWorld(scene.state) && scene.phase >= static_cast<int>(VisitPhase::Show);
  CollectPicture(scene, device, showing);
  StepGlints(scene, dt);
  StepSlowTick(scene, dt);
  // A new code texture (the look just changed, or the device came back) is
  // painted before its first frame, not at the next slow tick.
  if (scene.coded_world && !scene.effects.code_texture_painted) RedrawCodeCells(scene);
  return gfx::S_OK;
}

FrameView MakeFrameView(const CorridorScene& scene) {
  FrameView view;
  view.view = ViewMatrix(scene);
  view.eye = scene.position;
  const float yaw = scene.yaw * gfx::kDegreesToRadians;
  const float pitch = scene.pitch * gfx::kDegreesToRadians;
  // Unit vector from yaw and pitch in degrees. Yaw 0, pitch 0 looks along +x, yaw 90 along +z, and
  // pitch 90 straight up along +y.
  view.direction = {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
  view.yaw = scene.yaw;
  view.pitch = scene.pitch;
  const SegmentRange visible = VisibleSegments(scene, scene.yaw);
  view.visible_first = visible.first;
  view.visible_last = visible.last;
  return view;
}

void RenderScene(const CorridorScene& scene, gfx::Device* device) {
  const FrameView view = MakeFrameView(scene);
  // A null device still runs the state renderer but skips the view transform, the fog switch, the
  // fade and the console.
  if (device) device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, view.view);
  RenderCurrentState(scene, device, view);
  if (!device) return;
  // Fog goes off after the world is drawn, so the fade and the console are drawn without it.
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  if (scene.fade.alpha > 0.0f) DrawFade(scene.fade, device);
  // The console needs both some opacity and a bound font; it is drawn with the ScreenAdded render
  // block.
  if (scene.overlay_alpha > 0.0f && scene.glyph_font) {
    ApplyRenderBlock(device, RenderBlock::ScreenAdded);
    DrawConsole(scene.console_overlay, engine::Textures().font, device, scene.overlay_alpha);
  }
}

void RedrawCodeTexture(CorridorScene& scene, gfx::Device*) {
  // Repaints at most once per slow tick. Outside the coded world the flag is left raised.
  if (!scene.slow_tick.flag || !scene.coded_world) return;
  RedrawCodeCells(scene);
  scene.slow_tick.flag = false;
}

HRESULT SceneInit(const saver::SaverSettings& settings) { return InitScene(Scene(), settings); }

HRESULT SceneUpdate(gfx::Device* device, float dt) { return UpdateScene(Scene(), device, dt); }
void SceneRender(gfx::Device* device) { RenderScene(Scene(), device); }
void SceneRedrawCodeTexture(gfx::Device* device) { RedrawCodeTexture(Scene(), device); }

// Writes straight into the process's scene; InitScene overwrites all three values.
void SetSceneStartValues(const Vector3& position, float heading, float pitch) {
  CorridorScene& scene = Scene();
  scene.position = position;
  scene.yaw = heading;
  scene.pitch = pitch;
}

void SetSceneSoundHandles(const engine::SoundHandles& handles) { Scene().sounds = handles; }

void SetSceneVisit(int state) { Scene().forced_visit_state = state; }

void SetSceneTrace(bool on) {
  if (!on) {
    Scene().on_phase_change = nullptr;
    return;
  }
  // A lambda with no captures; %.0f prints time_ms rounded to whole milliseconds.
  Scene().on_phase_change = [](int state, int phase, double time_ms) {
    std::fprintf(stderr, "scene: state %d phase %d at %.0f ms\n", state, phase, time_ms);
  };
}

engine::SceneHooks MakeSceneHooks(const saver::SaverSettings& settings) {
  engine::SceneHooks hooks;
  // Captures settings by reference: InitScene reads it only when the renderer calls this hook, so
  // the object must still exist then.
  hooks.scene_init = [&settings]() { return SceneInit(settings); };
  // Makes the code texture first, then binds every corridor slot and model material from the
  // renderer's table.
  hooks.init_effect_object = [](gfx::Device* device) {
    CreateCodeTexture(Scene(), device);
    BindSceneTextures(Scene(), engine::Textures());
  };
  // Undoes init_effect_object: drops the code texture and every texture reference the scene and
  // its models hold, so they can be bound again later.
  hooks.release_device_objects = []() {
    ReleaseCodeTexture(Scene());
    ReleaseSceneTextures(Scene());
  };
  hooks.warm_up = [](gfx::Device* device) { WarmUpDrawing(Scene(), device); };
  return hooks;
}

}  // namespace saver::world
