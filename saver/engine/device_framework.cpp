/*
 * Creates and tears down the DirectDraw and Direct3D objects a renderer draws through. Initialize
 * sets the cooperative level and checks the desktop depth. It then builds the front and back
 * buffers (a flip chain in full screen, a clipped primary plus an off-screen surface in a window),
 * then Direct3D and its device on the back buffer, then a z-buffer attached to that back buffer.
 * Any failed step ends in Destroy, which also runs first in Initialize and in the destructor.
 * Present needs a successful Initialize.
 */
#include "saver/engine/device_framework.h"

#include "platform/scrnsave/window.h"

namespace saver::engine {
namespace gfx = platform::gfx;

namespace {

// Surface-creation failures keep "out of video memory" so the caller can
// tell it apart; everything else becomes the framework's own code.
HRESULT SurfaceFailure(HRESULT hr, HRESULT own) {
  // For example, DDERR_OUTOFVIDEOMEMORY passes through unchanged, while any other failure creating
  // the primary becomes D3DFWERR_NOPRIMARY.
  return hr == gfx::DDERR_OUTOFVIDEOMEMORY ? hr : own;
}

}  // namespace

DeviceFramework::~DeviceFramework() { Destroy(); }

HRESULT DeviceFramework::Initialize(const platform::scrnsave::SaverWindow* window,
                                    gfx::DeviceId device, const FrameworkMode* mode,
                                    bool full_screen) {
  // Full screen needs a mode to set; a windowed framework takes its size from the window.
  if (!window || device == gfx::DeviceId::None || (full_screen && !mode)) return gfx::E_INVALIDARG;
  // Releases anything left from an earlier Initialize before the pointers are replaced.
  Destroy();
  window_ = window;
  full_screen_ = full_screen;
  // Only the two hardware devices get video memory; the value goes into the z-buffer's caps.
  device_memory_type_ = (device == gfx::DeviceId::HAL || device == gfx::DeviceId::TnLHAL)
                            ? gfx::DDSCAPS_VIDEOMEMORY
                            : gfx::DDSCAPS_SYSTEMMEMORY;

  HRESULT hr = S_OK;
  // Every early return after this point releases what was already created.
  auto fail = [this](HRESULT code) {
    Destroy();
    return code;
  };

  if (gfx::FAILED(gfx::DirectDrawCreateEx(std::nullopt, &direct_draw_)))
    return fail(D3DFWERR_NODIRECTDRAW);
  const std::uint32_t level = full_screen ? gfx::DDSCL_EXCLUSIVE | gfx::DDSCL_FULLSCREEN |
                                                gfx::DDSCL_ALLOWREBOOT | gfx::DDSCL_FPUSETUP
                                          : gfx::DDSCL_NORMAL | gfx::DDSCL_FPUSETUP;
  if (gfx::FAILED(direct_draw_->SetCooperativeLevel(window, level)))
    return fail(D3DFWERR_COULDNTSETCOOPLEVEL);
  gfx::SurfaceDesc desktop;
  // A desktop of 8 bits or fewer is refused, in both windowed and full-screen form.
  if (gfx::FAILED(direct_draw_->GetDisplayMode(&desktop)) || desktop.format.bit_count <= 8)
    return fail(D3DFWERR_INVALIDMODE);

  // The order matters: CreateDirect3D binds the device to back_, and CreateZBuffer reads the
  // device's caps and back_'s size.
  hr = full_screen ? CreateFullScreenBuffers(*mode) : CreateWindowedBuffers();
  if (gfx::FAILED(hr)) return fail(hr);
  if (hr = CreateDirect3D(device); gfx::FAILED(hr)) return fail(hr);
  if (hr = CreateZBuffer(device); gfx::FAILED(hr)) return fail(hr);
  return S_OK;
}

HRESULT DeviceFramework::CreateFullScreenBuffers(const FrameworkMode& mode) {
  // The render size is set before SetDisplayMode, so it holds the requested size even when the
  // mode change fails.
  render_width_ = mode.width;
  render_height_ = mode.height;
  if (gfx::FAILED(direct_draw_->SetDisplayMode(mode.width, mode.height, mode.bit_count,
                                              mode.refresh_rate, 0))) {
    return D3DFWERR_BADDISPLAYMODE;
  }
  gfx::SurfaceDesc primary;
  primary.flags = gfx::DDSD_CAPS | gfx::DDSD_BACKBUFFERCOUNT;
  primary.caps.caps = gfx::DDSCAPS_PRIMARYSURFACE | gfx::DDSCAPS_3DDEVICE | gfx::DDSCAPS_FLIP |
                      gfx::DDSCAPS_COMPLEX;
  primary.back_buffer_count = 1;
  // With one back buffer in the complex flip chain, the back surface is created along with the
  // primary and fetched below rather than created separately.
  if (HRESULT hr = direct_draw_->CreateSurface(primary, &front_); gfx::FAILED(hr))
    return SurfaceFailure(hr, D3DFWERR_NOPRIMARY);
  gfx::SurfaceCaps back_caps{gfx::DDSCAPS_BACKBUFFER, 0};
  if (HRESULT hr = front_->GetAttachedSurface(back_caps, &back_); gfx::FAILED(hr))
    return SurfaceFailure(hr, D3DFWERR_NOBACKBUFFER);
  return S_OK;
}

HRESULT DeviceFramework::CreateWindowedBuffers() {
  // In a window, the back buffer takes the window's size, not the display's.
  render_width_ = static_cast<std::uint32_t>(window_->width);
  render_height_ = static_cast<std::uint32_t>(window_->height);
  gfx::SurfaceDesc primary;
  primary.flags = gfx::DDSD_CAPS;
  primary.caps.caps = gfx::DDSCAPS_PRIMARYSURFACE;
  if (HRESULT hr = direct_draw_->CreateSurface(primary, &front_); gfx::FAILED(hr))
    return SurfaceFailure(hr, D3DFWERR_NOPRIMARY);

  gfx::Ref<gfx::Clipper> clipper;
  if (gfx::FAILED(direct_draw_->CreateClipper(0, clipper.put()))) return D3DFWERR_NOCLIPPER;
  clipper->SetWindow(window_);
  front_->SetClipper(clipper.get());

  gfx::SurfaceDesc back;
  back.flags = gfx::DDSD_CAPS | gfx::DDSD_WIDTH | gfx::DDSD_HEIGHT;
  back.caps.caps = gfx::DDSCAPS_OFFSCREENPLAIN | gfx::DDSCAPS_3DDEVICE;
  back.width = render_width_;
  back.height = render_height_;
  if (HRESULT hr = direct_draw_->CreateSurface(back, &back_); gfx::FAILED(hr))
    return SurfaceFailure(hr, D3DFWERR_NOBACKBUFFER);
  return S_OK;
}

HRESULT DeviceFramework::CreateDirect3D(gfx::DeviceId device) {
  if (gfx::FAILED(direct_draw_->QueryDirect3D(&direct3d_))) return D3DFWERR_NODIRECT3D;
  if (gfx::FAILED(direct3d_->CreateDevice(device, back_, &device_))) return D3DFWERR_NO3DDEVICE;
  // The viewport covers the whole render size with the full 0 to 1 depth range.
  gfx::Viewport viewport{0, 0, render_width_, render_height_, 0.0f, 1.0f};
  if (gfx::FAILED(device_->SetViewport(viewport))) return D3DFWERR_NOVIEWPORT;
  return S_OK;
}

HRESULT DeviceFramework::CreateZBuffer(gfx::DeviceId device) {
  gfx::DeviceDesc caps;
  if (gfx::FAILED(device_->GetCaps(&caps))) return D3DFWERR_NOZBUFFER;
  // A device that removes hidden surfaces without a z-buffer gets none. z_buffer_ then stays null
  // and Initialize still succeeds.
  if (caps.triangle_raster_caps & gfx::D3DPRASTERCAPS_ZBUFFERLESSHSR) return S_OK;

  gfx::SurfaceDesc back;
  if (gfx::FAILED(back_->GetSurfaceDesc(&back))) return D3DFWERR_NOZBUFFER;
  std::vector<gfx::PixelFormat> formats;
  if (gfx::FAILED(direct3d_->EnumZBufferFormats(device, &formats))) return D3DFWERR_NOZBUFFER;
  const gfx::PixelFormat* chosen = nullptr;
  // Prefers a depth format with the back buffer's bit count, else a 16-bit one. For example, a
  // 32-bit back buffer with formats of 16 and 24 bits gets 16.
  for (const auto& f : formats)
    if (f.bit_count == back.format.bit_count) { chosen = &f; break; }
  if (!chosen)
    for (const auto& f : formats)
      if (f.bit_count == 16) { chosen = &f; break; }
  if (!chosen) return D3DFWERR_NOZBUFFER;

  gfx::SurfaceDesc z;
  z.flags = gfx::DDSD_CAPS | gfx::DDSD_WIDTH | gfx::DDSD_HEIGHT | gfx::DDSD_PIXELFORMAT;
  z.caps.caps = gfx::DDSCAPS_ZBUFFER | device_memory_type_;
  // The z-buffer takes the back buffer's actual size from its surface description.
  z.width = back.width;
  z.height = back.height;
  z.format = *chosen;
  if (HRESULT hr = direct_draw_->CreateSurface(z, &z_buffer_); gfx::FAILED(hr))
    return SurfaceFailure(hr, D3DFWERR_NOZBUFFER);
  if (gfx::FAILED(back_->AddAttachedSurface(z_buffer_))) return D3DFWERR_NOZBUFFER;
  // Sets back_ as the render target again after the z-buffer has been attached to it.
  if (gfx::FAILED(device_->SetRenderTarget(back_, 0))) return D3DFWERR_NOZBUFFER;
  return S_OK;
}

HRESULT DeviceFramework::Destroy() {
  bool still_referenced = false;
  // The cooperative level returns to normal before any release, while the DirectDraw object still
  // exists.
  if (direct_draw_) direct_draw_->SetCooperativeLevel(window_, gfx::DDSCL_NORMAL);
  // Only the remaining counts of the device and of DirectDraw are checked; the results of the
  // other releases are ignored.
  if (device_) still_referenced |= device_->Release() > 0;
  if (back_) back_->Release();
  if (z_buffer_) z_buffer_->Release();
  if (front_) front_->Release();
  if (direct3d_) direct3d_->Release();
  if (direct_draw_) still_referenced |= direct_draw_->Release() > 0;
  // Pointers are cleared only after all releases, so a second Destroy does nothing and returns
  // S_OK. window_ and full_screen_ keep their values.
  device_ = nullptr;
  back_ = z_buffer_ = front_ = nullptr;
  direct3d_ = nullptr;
  direct_draw_ = nullptr;
  return still_referenced ? D3DFWERR_NONZEROREFCOUNT : S_OK;
}

HRESULT DeviceFramework::Present() {
  // A null front buffer means not initialised, since Initialize either sets it or destroys
  // everything.
  if (!front_) return D3DFWERR_NOTINITIALIZED;
  if (full_screen_) return front_->Flip(nullptr, gfx::DDFLIP_WAIT);
  // Null rectangles copy the whole back buffer onto the whole primary.
  return front_->Blt(nullptr, back_, nullptr, gfx::DDBLT_WAIT);
}

}  // namespace saver::engine
