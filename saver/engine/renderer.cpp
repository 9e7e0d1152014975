/*
 * Brings up a Direct3D device for the screen saver and keeps it, its textures and the scene's
 * hooks in one process-wide state. StartRenderer tries device and display-mode combinations until
 * one initialises and accepts the render states, transforms and textures of SetUpDeviceObjects;
 * StopRenderer runs the release hooks, frees the textures and destroys the framework. The
 * per-frame calls and the accessors all go through GetFramework, which yields nothing until a
 * start has succeeded, so before then they return D3DFWERR_NOTINITIALIZED or null.
 */
#include "saver/engine/renderer.h"

#include <bit>
#include <cmath>
#include <memory>
#include <new>

#include "platform/scrnsave/window.h"
#include "platform/gfx/matrix.h"
#include "platform/system/system.h"

namespace saver::engine {
namespace gfx = platform::gfx;

namespace {

// running is set only after a complete setup; the framework exists without it while attempts are
// being made.
struct RendererState {
  std::unique_ptr<DeviceFramework> framework;
  TextureTable textures;
  SceneHooks hooks;
  bool running = false;
};

RendererState& State() {
  static RendererState state;
  return state;
}

// The desktop's bits per pixel, as the display driver reports it.
std::uint32_t DesktopBitCount() {
  gfx::Ref<gfx::DirectDraw> dd;
  gfx::SurfaceDesc mode;
  if (gfx::FAILED(gfx::DirectDrawCreateEx(std::nullopt, dd.put())) ||
      gfx::FAILED(dd->GetDisplayMode(&mode))) {
    // When the display mode cannot be read, 32 bits per pixel is assumed.
    return 32;
  }
  return mode.format.bit_count;
}

// Fog start and end render states take a float's bit pattern, not a converted integer.
std::uint32_t FloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace

gfx::Matrix MakeProjection(const ProjectionParams& p) {
  gfx::Matrix m;
  // Left-handed perspective: _34 copies view z into w, and _33 with _43 map z = near to depth 0
  // and z = far to depth 1; a 90-degree fov gives a scale of 1 / tan(45 degrees) = 1.
  m._11 = 1.0f / std::tan(p.fov_x / 2);
  m._22 = 1.0f / std::tan(p.fov_y / 2);
  m._33 = p.far_plane / (p.far_plane - p.near_plane);
  m._34 = 1.0f;
  m._43 = -p.near_plane * p.far_plane / (p.far_plane - p.near_plane);
  m._44 = 1.0f;
  return m;
}

HRESULT SetUpDeviceObjects(gfx::Device* device, const RendererOptions& options,
                           const SceneHooks& hooks, const ProjectionParams& projection,
                           TextureTable& textures) {
  if (!device) return gfx::E_INVALIDARG;
  struct StageSetting {
    std::uint32_t stage;
    gfx::TextureStageState state;
    std::uint32_t value;
  };
  // Stage 0 multiplies the texture by the lit vertex colour and stage 1 multiplies a second
  // texture into that; both wrap coordinates and take alpha from their texture, and only stage 0
  // has a mip filter.
  static constexpr StageSetting kStages[] = {
      {0, gfx::D3DTSS_ADDRESS, gfx::D3DTADDRESS_WRAP},
      {0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE},
      {0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE},
      {0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE},
      {0, gfx::D3DTSS_MINFILTER, gfx::D3DTFN_LINEAR},
      {0, gfx::D3DTSS_MIPFILTER, gfx::D3DTFP_LINEAR},
      {0, gfx::D3DTSS_MAGFILTER, gfx::D3DTFG_LINEAR},
      {0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1},
      {0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE},
      {1, gfx::D3DTSS_ADDRESS, gfx::D3DTADDRESS_WRAP},
      {1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE},
      {1, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE},
      {1, gfx::D3DTSS_COLORARG2, gfx::D3DTA_CURRENT},
      {1, gfx::D3DTSS_MINFILTER, gfx::D3DTFN_LINEAR},
      {1, gfx::D3DTSS_MAGFILTER, gfx::D3DTFG_LINEAR},
      {1, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1},
      {1, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE},
  };
  const std::pair<gfx::RenderState, std::uint32_t> more_states[] = {
      {gfx::D3DRENDERSTATE_DITHERENABLE, 1},
      {gfx::D3DRENDERSTATE_SPECULARENABLE, 1},
      {gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE},
      {gfx::D3DRENDERSTATE_NORMALIZENORMALS, 1},
      {gfx::D3DRENDERSTATE_SHADEMODE, gfx::D3DSHADE_GOURAUD},
      {gfx::D3DRENDERSTATE_FOGSTART, FloatBits(kFogStart)},
      {gfx::D3DRENDERSTATE_FOGEND, FloatBits(kFogEnd)},
      {gfx::D3DRENDERSTATE_FOGTABLEMODE, gfx::D3DFOG_NONE},
      {gfx::D3DRENDERSTATE_FOGVERTEXMODE, gfx::D3DFOG_LINEAR},
      {gfx::D3DRENDERSTATE_RANGEFOGENABLE, 0},
  };

  HRESULT hr = S_OK;
  // Additive blending (ONE, ONE) is the scene default; each failure returns its result at once,
  // leaving earlier states in place.
  if (hr = device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE); gfx::FAILED(hr))
    return hr;
  if (hr = device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE);
      gfx::FAILED(hr)) {
    return hr;
  }
  for (const StageSetting& s : kStages)
    if (hr = device->SetTextureStageState(s.stage, s.state, s.value); gfx::FAILED(hr)) return hr;
  for (const auto& [state, value] : more_states)
    if (hr = device->SetRenderState(state, value); gfx::FAILED(hr)) return hr;

  gfx::Material material;
  // A white material leaves the lit colour to the lights and textures.
  material.diffuse = {1, 1, 1, 1};
  material.ambient = {1, 1, 1, 1};
  if (hr = device->SetMaterial(material); gfx::FAILED(hr)) return hr;
  if (hr = device->SetRenderState(gfx::D3DRENDERSTATE_LIGHTING, 1); gfx::FAILED(hr)) return hr;

  gfx::Matrix view = gfx::IdentityMatrix();
  // Translates the world by one unit along z, so the origin lies one unit in front of the camera.
  view._43 = 1.0f;
  if (hr = device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
      gfx::FAILED(hr)) {
    return hr;
  }
  if (hr = device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, view); gfx::FAILED(hr)) return hr;
  if (hr = device->SetTransform(gfx::D3DTRANSFORMSTATE_PROJECTION, MakeProjection(projection));
      gfx::FAILED(hr)) {
    return hr;
  }

  if (!options.preview) {
    LoadAllTextures(device, textures, hooks);
    if (hooks.warm_up) hooks.warm_up(device);
  }
  if (options.last_frame_time)
    *options.last_frame_time = static_cast<float>(platform::system::timeGetTime());
  return S_OK;
}

HRESULT StartRenderer(platform::scrnsave::SaverWindow& window, const saver::SaverSettings& settings,
                      const RendererOptions& options, const SceneHooks& hooks,
                      const ProjectionParams& projection) {
  RendererState& state = State();
  // A second start first stops the running renderer, calling its old hooks, before the new hooks
  // replace them.
  if (state.running) StopRenderer();
  state.hooks = hooks;

  FrameworkMode mode{};
  if (hooks.scene_init && gfx::FAILED(hooks.scene_init())) return gfx::E_FAIL;

  state.framework.reset(new (std::nothrow) DeviceFramework);
  if (!state.framework) return gfx::E_OUTOFMEMORY;

  // Desktop settings take the window's size and the desktop depth; a forced render size then
  // overrides width and height but keeps the depth.
  if (settings.UseDesktopSettings) {
    mode.width = static_cast<std::uint32_t>(window.width);
    mode.height = static_cast<std::uint32_t>(window.height);
    mode.bit_count = DesktopBitCount();
  } else {
    mode.width = static_cast<std::uint32_t>(settings.Width);
    mode.height = static_cast<std::uint32_t>(settings.Height);
    mode.bit_count = static_cast<std::uint32_t>(settings.BitCount);
  }
  const bool forced_size = options.render_width > 0 && options.render_height > 0;
  if (forced_size) {
    mode.width = options.render_width;
    mode.height = options.render_height;
  }

  struct Attempt {
    gfx::DeviceId device;
    FrameworkMode mode;
  };
  FrameworkMode small{640, 480, 16, 0};
  if (forced_size) small = {mode.width, mode.height, 16, 0};
  FrameworkMode sixteen = mode;
  sixteen.bit_count = 16;
  // Fallbacks from most to least demanding: the requested mode on hardware, the same at 16 bits,
  // 640 x 480 at 16 bits (or the forced size), then the software RGB device. Example: a failing
  // 1920 x 1080 x 32 tries 1920 x 1080 x 16 next.
  const Attempt attempts[] = {
      {gfx::DeviceId::HAL, mode},
      {gfx::DeviceId::HAL, sixteen},
      {gfx::DeviceId::HAL, small},
      {gfx::DeviceId::RGB, small},
  };
  // A child window runs windowed, every other window full screen.
  const bool full_screen = !window.is_child;
  for (const Attempt& attempt : attempts) {
    if (gfx::FAILED(state.framework->Initialize(&window, attempt.device, &attempt.mode,
                                                full_screen))) {
      continue;
    }
    if (gfx::FAILED(SetUpDeviceObjects(state.framework->device(), options, hooks, projection,
                                       state.textures))) {
      // A half-built attempt is torn down like StopRenderer before the next try, so nothing loaded
      // into the failed device is kept.
      if (hooks.release_device_objects) hooks.release_device_objects();
      state.textures.ReleaseAll();
      state.framework->Destroy();
      continue;
    }
    state.running = true;
    return S_OK;
  }
  state.framework.reset();
  return gfx::E_FAIL;
}

HRESULT StopRenderer() {
  RendererState& state = State();
  if (!state.framework) return S_OK;
  // Hooks run before the textures and framework go, while the device they used still exists.
  if (state.hooks.release_device_objects) state.hooks.release_device_objects();
  if (state.hooks.final_cleanup) state.hooks.final_cleanup();
  state.textures.ReleaseAll();
  const HRESULT hr = state.framework->Destroy();
  state.framework.reset();
  state.running = false;
  return hr;
}

bool RendererRunning() { return State().running; }

HRESULT TestCooperativeLevel() {
  gfx::DirectDraw* dd = GetDirectDraw();
  return dd ? dd->TestCooperativeLevel() : D3DFWERR_NOTINITIALIZED;
}

HRESULT BeginFrame() {
  gfx::Device* device = GetDevice();
  if (!device) return D3DFWERR_NOTINITIALIZED;
  // Clears colour to black and depth to 1.0, the far plane, before the scene begins; the clear's
  // result is not checked.
  device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
  if (gfx::FAILED(device->BeginScene())) return gfx::E_FAIL;
  return S_OK;
}

HRESULT EndFrame() {
  gfx::Device* device = GetDevice();
  return device ? device->EndScene() : D3DFWERR_NOTINITIALIZED;
}

HRESULT PresentFrame() {
  DeviceFramework* fw = GetFramework();
  return fw ? fw->Present() : D3DFWERR_NOTINITIALIZED;
}

HRESULT RestoreAllSurfaces() {
  gfx::DirectDraw* dd = GetDirectDraw();
  if (!dd) return D3DFWERR_NOTINITIALIZED;
  const HRESULT hr = dd->RestoreAllSurfaces();
  // The hook runs even when DirectDraw's restore failed; the DirectDraw result is what is
  // returned.
  if (State().hooks.restore_surfaces) State().hooks.restore_surfaces();
  return hr;
}

bool IsPresentationVsynced() {
  gfx::DirectDraw* dd = GetDirectDraw();
  return dd && dd->IsPresentationVsynced();
}

HRESULT ReadFrame(std::vector<std::uint8_t>* rgba, std::uint32_t* width, std::uint32_t* height) {
  gfx::Device* device = GetDevice();
  return device ? device->ReadBackBuffer(rgba, width, height) : D3DFWERR_NOTINITIALIZED;
}

gfx::Device* GetDevice() {
  DeviceFramework* fw = GetFramework();
  return fw ? fw->device() : nullptr;
}

gfx::DirectDraw* GetDirectDraw() {
  DeviceFramework* fw = GetFramework();
  return fw ? fw->direct_draw() : nullptr;
}

DeviceFramework* GetFramework() {
  RendererState& state = State();
  // Null until a start has succeeded, which gates every accessor above.
  return state.running ? state.framework.get() : nullptr;
}

TextureTable& Textures() { return State().textures; }

}  // namespace saver::engine
