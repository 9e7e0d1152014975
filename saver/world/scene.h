#pragma once
// The corridor world as the host drives it.
//
//   start-up:  SetSceneStartValues(...); hooks = MakeSceneHooks(settings)
//              -> StartRenderer(..., hooks) (it runs SceneInit first, before
//              any device); StartSound(...) then SetSceneSoundHandles(...).
//   per frame: SceneUpdate(device, dt); BeginFrame(); SceneRender(device);
//              SceneRedrawCodeTexture(device); DrawOverlay(...); EndFrame().
//
// dt is in scene time units: elapsed milliseconds x 0.01 (one unit is
// 100 ms). Take the milliseconds with ElapsedMilliseconds so the clock's
// 32-bit wrap and long uptimes stay exact.

#include <cstdint>

#include "platform/gfx/device.h"
#include "saver/engine/scene_hooks.h"
#include "saver/engine/saver_settings.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

using platform::gfx::HRESULT;

// Milliseconds from *last_ms to now_ms on a wrapping 32-bit counter;
// stores now_ms in *last_ms.
std::uint32_t ElapsedMilliseconds(std::uint32_t* last_ms, std::uint32_t now_ms);

// One-time set-up of the given scene (seeds rand, loads and fits the
// meshes, builds the corridor, places the camera). Always succeeds: a
// missing mesh leaves that mesh empty.
HRESULT InitScene(CorridorScene& scene, const saver::SaverSettings& settings);
// One frame's update by dt time units: scene step, glints, slow tick, view.
HRESULT UpdateScene(CorridorScene& scene, platform::gfx::Device* device, float dt);
// What the frame is seen through: the camera's view, eye, direction and
// the visible segments as they stand.
FrameView MakeFrameView(const CorridorScene& scene);
// One frame's drawing, between BeginScene and EndScene.
void RenderScene(const CorridorScene& scene, platform::gfx::Device* device);
// After RenderScene: redraws the code texture when the slow tick asked for
// it and the coded world runs; lowers the flag.
void RedrawCodeTexture(CorridorScene& scene, platform::gfx::Device* device);

// The same on the process's scene.
HRESULT SceneInit(const saver::SaverSettings& settings);
HRESULT SceneUpdate(platform::gfx::Device* device, float dt);
void SceneRender(platform::gfx::Device* device);
void SceneRedrawCodeTexture(platform::gfx::Device* device);

// The host's start values (camera position and heading/pitch in degrees);
// SceneInit then places the camera at the corridor's start.
void SetSceneStartValues(const Vector3& position, float heading, float pitch);
// The sound handles the host opened (0 = none; effects are then skipped).
void SetSceneSoundHandles(const engine::SoundHandles& handles);
// The state (1..11) the first walk decision that can takes; 0: none.
void SetSceneVisit(int state);
// On: every change of state or phase prints "scene: state S phase P at T
// ms" (T the scene time) on standard error.
void SetSceneTrace(bool on);

// The renderer's hooks wired to the process's scene: SceneInit with these
// settings (the reference must outlive the renderer), the code texture
// creation, texture binding from the renderer's table, and the release of
// the scene's device objects.
engine::SceneHooks MakeSceneHooks(const saver::SaverSettings& settings);

}  // namespace saver::world
