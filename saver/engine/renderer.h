#pragma once
// The renderer as the host drives it: start (scene init, device with its
// fallbacks, device-object set-up, textures), one frame at a time, present,
// react to lost surfaces, stop. One renderer per process; all calls come
// from the window's thread.
//
// Host frame, in order:
//   if (FAILED(TestCooperativeLevel())) skip the tick;
//   SceneUpdate(...);
//   start = timeGetTime();
//   if (FAILED(BeginFrame())) stop this frame;      // Clear + BeginScene
//   SceneRender(GetDevice()); DrawOverlay(settings);
//   EndFrame();                                      // EndScene
//   CountFrame(start);
//   if (PresentFrame() == DDERR_SURFACELOST) RestoreAllSurfaces();

#include <cstdint>
#include <vector>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/device.h"
#include "saver/engine/device_framework.h"
#include "saver/engine/scene_hooks.h"
#include "saver/engine/texture_table.h"
#include "saver/engine/saver_settings.h"

namespace platform::scrnsave {
struct SaverWindow;
}

namespace saver::engine {

// The linear fog's range in eye depth, set on the device once; the scene's
// renderers read it from here.
inline constexpr float kFogStart = 30.0f;
inline constexpr float kFogEnd = 100.0f;

struct RendererOptions {
  // Preview: a windowed device, no textures loaded.
  bool preview = false;
  // The host's frame clock (lastFrameTime, milliseconds): set to
  // timeGetTime() at the end of the device-object set-up. May be null.
  float* last_frame_time = nullptr;
  // Capture: render at exactly this size (both non-zero) whatever the mode.
  std::uint32_t render_width = 0, render_height = 0;
};

// Projection parameters the host sets before the start (its start values).
struct ProjectionParams {
  float near_plane = 0.05f;
  float far_plane = 100.0f;
  float fov_x = 0.3f * 3.14159265358979f;
  float fov_y = 0.3f * 3.14159265358979f;
};

// Starts the renderer. The window is a child window (preview, windowed
// device) or not (the "full screen" flip chain, also in --window mode).
// Tries the HAL device in the requested mode (the window's size and the
// desktop's depth with UseDesktopSettings, else Width x Height x BitCount),
// then HAL with 16 bits, then HAL at 640 x 480 x 16, then the RGB device at
// 640 x 480 x 16. Returns 0, E_FAIL (scene init failed or every attempt
// failed) or E_OUTOFMEMORY.
HRESULT StartRenderer(platform::scrnsave::SaverWindow& window, const saver::SaverSettings& settings,
                      const RendererOptions& options, const SceneHooks& hooks,
                      const ProjectionParams& projection = {});
// Scene release, texture release, then the framework's release; returns the
// framework's result (0x8200000C when objects were still referenced).
HRESULT StopRenderer();
bool RendererRunning();

// Whether the display is still ours (frames are skipped while it is not).
HRESULT TestCooperativeLevel();
// Clear target and z-buffer to black / 1.0, then BeginScene.
HRESULT BeginFrame();
HRESULT EndFrame();
// 0x8200000F before the start; DDERR_SURFACELOST when surfaces were lost.
HRESULT PresentFrame();
// Restores the surfaces (their pictures are not reloaded) and calls the
// scene's restore hook.
HRESULT RestoreAllSurfaces();
// False when presenting does not wait for vertical sync (the host then caps
// its frame rate itself).
bool IsPresentationVsynced();
// The last rendered frame as RGBA bytes, top row first (capture mode); call
// after EndFrame and before PresentFrame.
HRESULT ReadFrame(std::vector<std::uint8_t>* rgba, std::uint32_t* width, std::uint32_t* height);

// Access for the scene and the overlay while the renderer runs (null
// otherwise).
platform::gfx::Device* GetDevice();
platform::gfx::DirectDraw* GetDirectDraw();
DeviceFramework* GetFramework();
// The textures loaded at start-up (empty slots in preview).
TextureTable& Textures();

// The device-object set-up, run after every successful framework start
// (exposed for tests): render states, texture stage states, more render
// states, material, transforms, textures and the scene's warm-up unless
// preview, frame clock.
HRESULT SetUpDeviceObjects(platform::gfx::Device* device, const RendererOptions& options,
                           const SceneHooks& hooks, const ProjectionParams& projection,
                           TextureTable& textures);
// The projection matrix as the device gets it (_44 = 1 as the saver has
// always drawn it; no aspect-ratio correction).
platform::gfx::Matrix MakeProjection(const ProjectionParams& projection);

}  // namespace saver::engine
