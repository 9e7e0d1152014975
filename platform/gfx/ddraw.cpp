/*
 * Implements the DirectDraw and Direct3D objects and the two free entry points on top of a
 * process-wide Backend, which hands out DirectDraw objects that each own a DisplayBackend. Every
 * public method first passes its name and arguments to Trace on the backend's sink and returns a
 * failure from it unchanged, so a sink can fail any call before its checks run.
 * SetCooperativeLevel attaches the window and records exclusive mode, which SetDisplayMode
 * requires. SetDisplayMode records the back buffer size that CreateSurface later uses for a
 * primary with a flip chain. SurfaceCreated and SurfaceDestroyed keep a non-owning list of live
 * surfaces that RestoreAllSurfaces and LoseAllSurfaces walk.
 */
#include "platform/gfx/ddraw.h"

#include <algorithm>
#include <mutex>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"
#include "platform/scrnsave/window.h"

namespace platform::gfx {
namespace {

// Upper bound on a width or height accepted by SetDisplayMode and by CreateSurface for non-primary
// surfaces; zero is rejected alongside it.
constexpr std::uint32_t kMaxSurfaceEdge = 8192;

// Memory surfaces accept exactly two layouts: 16-bit R5G6B5 and 32-bit with red, green and blue in
// bytes 2, 1 and 0. Any FOURCC, luminance, bump or alpha-pixel flag rejects the format, so an ARGB
// description carrying DDPF_ALPHAPIXELS fails even though its masks match.
bool IsSupportedMemoryFormat(const PixelFormat& f) {
  if (f.flags & (DDPF_FOURCC | DDPF_LUMINANCE | DDPF_BUMPDUDV | DDPF_ALPHAPIXELS)) return false;
  if (f.bit_count == 16) return f.r_mask == 0xF800u && f.g_mask == 0x07E0u && f.b_mask == 0x001Fu;
  if (f.bit_count == 32) return f.r_mask == 0x00FF0000u && f.g_mask == 0x0000FF00u && f.b_mask == 0xFFu;
  return false;
}

// 16 gives R5G6B5; any other count, including 24 or 8, gives X8R8G8B8.
PixelFormat FormatForBits(std::uint32_t bits) {
  return bits == 16 ? FormatR5G6B5() : FormatX8R8G8B8();
}

// Guards g_backend; CurrentBackend returns a reference, so the lock covers only the lookup, not
// later use of the backend.
std::mutex g_backend_mutex;
std::shared_ptr<Backend> g_backend;

}  // namespace

// Only records the window; the sole failure path is the trace sink.
HRESULT Clipper::SetWindow(const scrnsave::SaverWindow* window) {
  if (HRESULT hr = Trace(sink_, "Clipper::SetWindow", this); FAILED(hr)) return hr;
  window_ = window;
  return DD_OK;
}

DirectDraw::DirectDraw(std::unique_ptr<DisplayBackend> backend) : backend_(std::move(backend)) {}

DirectDraw::~DirectDraw() = default;

HRESULT DirectDraw::SetCooperativeLevel(const scrnsave::SaverWindow* window, std::uint32_t flags) {
  if (HRESULT hr = Trace(sink(), "SetCooperativeLevel", this, {double(flags)}); FAILED(hr))
    return hr;
  // The backend is attached only when a different, non-null window arrives. A repeat call with the
  // same window or with null keeps the earlier attachment, and the exclusive flag it was given,
  // and only updates the flags.
  if (window && window != window_) {
    if (HRESULT hr = backend_->AttachWindow(window, (flags & DDSCL_EXCLUSIVE) != 0); FAILED(hr))
      return hr;
    window_ = window;
  }
  // Exclusive mode needs a window, given now or by an earlier call; the check follows the
  // attachment, so an exclusive request that brings its window passes.
  if ((flags & DDSCL_EXCLUSIVE) && !window_) return DDERR_INVALIDPARAMS;
  cooperative_flags_ = flags;
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(SurfaceDesc* out) {
  if (HRESULT hr = Trace(sink(), "GetDisplayMode", this); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = backend_->DesktopMode();
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(std::uint32_t width, std::uint32_t height,
                                   std::uint32_t bit_count, std::uint32_t refresh_rate,
                                   std::uint32_t flags) {
  if (HRESULT hr = Trace(sink(), "SetDisplayMode", this,
                         {double(width), double(height), double(bit_count), double(refresh_rate),
                          double(flags)});
      FAILED(hr)) {
    return hr;
  }
  if (!(cooperative_flags_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  // 24 is accepted but stored as 32, since the render target has only 16- and 32-bit formats; for
  // example 640x480x24 gives a 640x480 32-bit back buffer. Refresh rate and flags are only traced.
  if (width == 0 || height == 0 || width > kMaxSurfaceEdge || height > kMaxSurfaceEdge ||
      (bit_count != 16 && bit_count != 32 && bit_count != 24)) {
    return DDERR_INVALIDPARAMS;
  }
  mode_width_ = width;
  mode_height_ = height;
  mode_bits_ = bit_count == 16 ? 16 : 32;
  // CreateSurface refuses a flip chain until this is set.
  mode_set_ = true;
  return DD_OK;
}

HRESULT DirectDraw::EnumDisplayModes(std::uint32_t flags, std::vector<SurfaceDesc>* out) {
  if (HRESULT hr = Trace(sink(), "EnumDisplayModes", this, {double(flags)}); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = backend_->DisplayModes();
  return DD_OK;
}

HRESULT DirectDraw::GetCaps(DriverCaps* hardware, DriverCaps* emulation) {
  if (HRESULT hr = Trace(sink(), "GetCaps", this); FAILED(hr)) return hr;
  // Either pointer may be null; the emulation caps are always empty.
  if (hardware) *hardware = backend_->Caps();
  if (emulation) *emulation = DriverCaps{};
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(const SurfaceDesc& desc, Surface** out) {
  if (HRESULT hr = Trace(sink(), "CreateSurface", this,
                         {double(desc.caps.caps), double(desc.width), double(desc.height),
                          double(desc.format.bit_count), double(desc.mipmap_count)});
      FAILED(hr)) {
    return hr;
  }
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  const std::uint32_t caps = desc.caps.caps;

  // The primary ignores the requested size and format and takes the desktop mode, so it always
  // matches the window.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    SurfaceDesc primary = desc;
    // A flip chain needs DDSD_BACKBUFFERCOUNT with a count above zero; any such count yields a
    // single back buffer.
    const bool flip_chain = (desc.flags & DDSD_BACKBUFFERCOUNT) && desc.back_buffer_count > 0;
    if (flip_chain && !mode_set_) return DDERR_NOEXCLUSIVEMODE;
    const SurfaceDesc desktop = backend_->DesktopMode();
    primary.width = desktop.width;
    primary.height = desktop.height;
    primary.format = FormatForBits(desktop.format.bit_count);
    auto* front = new Surface(this, SurfaceKind::Primary, primary);
    if (flip_chain) {
      // The back buffer takes its size from SetDisplayMode: with a 1920x1080 desktop and
      // SetDisplayMode(640, 480, 16) the primary is 1920x1080 and the back buffer 640x480 R5G6B5,
      // scaled when presented.
      SurfaceDesc back = primary;
      back.width = mode_width_;
      back.height = mode_height_;
      back.format = FormatForBits(mode_bits_);
      back.caps.caps = DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
      if (HRESULT hr = backend_->CreateRenderTarget(back.width, back.height, mode_bits_);
          FAILED(hr)) {
        // Dropping the front surface leaves nothing behind and *out stays null.
        front->Release();
        return hr;
      }
      // Adopt takes over the new surface's reference, so the back buffer is held by the primary.
      front->SetAttached(Ref<Surface>::Adopt(new Surface(this, SurfaceKind::BackBuffer, back)));
    }
    *out = front;
    return DD_OK;
  }

  // Checked only after the primary branch, because the primary's size comes from the desktop
  // rather than from desc.
  if (desc.width == 0 || desc.height == 0 || desc.width > kMaxSurfaceEdge ||
      desc.height > kMaxSurfaceEdge) {
    return DDERR_INVALIDPARAMS;
  }

  // An off-screen 3D target keeps the requested size but takes its depth from the desktop, not
  // from the requested pixel format or from SetDisplayMode.
  if ((caps & DDSCAPS_OFFSCREENPLAIN) && (caps & DDSCAPS_3DDEVICE)) {
    SurfaceDesc back = desc;
    const std::uint32_t bits = backend_->DesktopMode().format.bit_count == 16 ? 16 : 32;
    back.format = FormatForBits(bits);
    if (HRESULT hr = backend_->CreateRenderTarget(desc.width, desc.height, bits); FAILED(hr))
      return hr;
    *out = new Surface(this, SurfaceKind::BackBuffer, back);
    return DD_OK;
  }

  // A z-buffer keeps its description as given; its pixel format is not checked.
  if (caps & DDSCAPS_ZBUFFER) {
    *out = new Surface(this, SurfaceKind::ZBuffer, desc);
    return DD_OK;
  }

  SurfaceDesc memory = desc;
  // Without DDSD_PIXELFORMAT the format field is ignored and 32-bit is used.
  if (!(desc.flags & DDSD_PIXELFORMAT)) memory.format = FormatX8R8G8B8();
  if (!IsSupportedMemoryFormat(memory.format)) return DDERR_INVALIDPARAMS;
  // A mip chain is built only when the MIPMAP cap, the count flag and a count above 1 all hold;
  // otherwise the surface has one level.
  const bool mip = (caps & DDSCAPS_MIPMAP) && (desc.flags & DDSD_MIPMAPCOUNT) &&
                   desc.mipmap_count > 1;
  memory.mipmap_count = mip ? desc.mipmap_count : 1;
  auto* top = new Surface(this, SurfaceKind::Memory, memory);
  Surface* level = top;
  // Each level halves the previous one, clamped at 1, and records how many levels remain including
  // itself: 256x64 with a count of 4 gives 256x64 (4), 128x32 (3), 64x16 (2), 32x8 (1). A count
  // larger than the halvings allow keeps adding 1x1 levels.
  for (std::uint32_t i = 1; mip && i < desc.mipmap_count; ++i) {
    SurfaceDesc next = memory;
    next.width = std::max<std::uint32_t>(1, level->width() / 2);
    next.height = std::max<std::uint32_t>(1, level->height() / 2);
    next.mipmap_count = desc.mipmap_count - i;
    auto* child = new Surface(this, SurfaceKind::Memory, next);
    level->SetNextLevel(Ref<Surface>::Adopt(child));
    level = child;
  }
  *out = top;
  return DD_OK;
}

HRESULT DirectDraw::CreateClipper(std::uint32_t flags, Clipper** out) {
  if (HRESULT hr = Trace(sink(), "CreateClipper", this, {double(flags)}); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new Clipper(sink());
  return DD_OK;
}

HRESULT DirectDraw::QueryDirect3D(Direct3D** out) {
  if (HRESULT hr = Trace(sink(), "QueryDirect3D", this); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new Direct3D(this);
  return DD_OK;
}

HRESULT DirectDraw::TestCooperativeLevel() {
  if (HRESULT hr = Trace(sink(), "TestCooperativeLevel", this); FAILED(hr)) return hr;
  // Only exclusive mode depends on whether the window can be drawn; otherwise DD_OK is always
  // returned.
  if ((cooperative_flags_ & DDSCL_EXCLUSIVE) && !backend_->CanDraw()) return DDERR_NOEXCLUSIVEMODE;
  return DD_OK;
}

HRESULT DirectDraw::RestoreAllSurfaces() {
  if (HRESULT hr = Trace(sink(), "RestoreAllSurfaces", this); FAILED(hr)) return hr;
  for (Surface* s : surfaces_) s->Restore();
  return DD_OK;
}

bool DirectDraw::IsPresentationVsynced() { return backend_->Vsynced(); }

void DirectDraw::SurfaceCreated(Surface* s) { surfaces_.push_back(s); }

// The remove-erase drops every occurrence of s, then the backend frees its own resources for the
// surface.
void DirectDraw::SurfaceDestroyed(Surface* s) {
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), s), surfaces_.end());
  backend_->SurfaceDestroyed(s);
}

void DirectDraw::LoseAllSurfaces() {
  for (Surface* s : surfaces_) s->SetLost(true);
}

// Holds a shared reference so the DirectDraw object outlives its Direct3D object.
Direct3D::Direct3D(DirectDraw* owner) : owner_(Ref<DirectDraw>::Share(owner)) {}

HRESULT Direct3D::EnumDevices(std::vector<DeviceDesc>* out) {
  if (HRESULT hr = Trace(owner_->sink(), "EnumDevices", this); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = owner_->backend().Devices();
  return D3D_OK;
}

HRESULT Direct3D::EnumZBufferFormats(DeviceId device, std::vector<PixelFormat>* out) {
  if (HRESULT hr = Trace(owner_->sink(), "EnumZBufferFormats", this, {double(device)}); FAILED(hr))
    return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = owner_->backend().ZBufferFormats(device);
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(DeviceId device, Surface* target, Device** out) {
  if (HRESULT hr = Trace(owner_->sink(), "CreateDevice", this, {double(device)}); FAILED(hr))
    return hr;
  // A device can draw only into a back buffer, either the flip chain's or an off-screen 3D target.
  if (!out || !target || target->kind() != SurfaceKind::BackBuffer) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // An unknown id gives DDERR_NOTFOUND; a backend that returns no device gives E_FAIL.
  for (const DeviceDesc& d : owner_->backend().Devices()) {
    if (d.id != device) continue;
    Ref<Device> created = owner_->backend().CreateDevice(owner_.get(), d, target);
    if (!created) return E_FAIL;
    *out = created.detach();
    return D3D_OK;
  }
  return DDERR_NOTFOUND;
}

// Null empties the slot, so the next CurrentBackend call builds the OpenGL backend.
void SetBackend(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(g_backend_mutex);
  g_backend = std::move(backend);
}

Backend& CurrentBackend() {
  std::lock_guard lock(g_backend_mutex);
  // The OpenGL backend is created lazily on first use.
  if (!g_backend) g_backend = MakeGlBackend();
  return *g_backend;
}

// The flags argument is ignored.
HRESULT DirectDrawEnumerateEx(std::vector<DriverInfo>* out, std::uint32_t) {
  if (!out) return DDERR_INVALIDPARAMS;
  return CurrentBackend().EnumerateDrivers(out);
}

HRESULT DirectDrawCreateEx(const DriverGuid& driver, DirectDraw** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // *out was cleared first, so a failing backend leaves it null.
  return CurrentBackend().CreateDirectDraw(driver, out);
}

}  // namespace platform::gfx
