#pragma once
// DirectDraw 7 and Direct3D 7 objects on top of a backend (OpenGL, or the
// recording backend of the tests).
//
// Display modes on this platform: the monitor's mode is never switched.
// The "desktop mode" is the size of the saver's window (full-screen-desktop,
// or the plain window of --window / capture). SetDisplayMode only chooses
// the size of the back buffer, which is rendered off-screen and scaled to
// the window when presented.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/ref.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/trace.h"
#include "platform/gfx/types.h"

namespace platform::scrnsave {
struct SaverWindow;
}

namespace platform::gfx {

class Device;
class Direct3D;

class Clipper : public Unknown {
 public:
  explicit Clipper(CallSink* sink) : sink_(sink) {}
  HRESULT SetWindow(const scrnsave::SaverWindow* window);
  const scrnsave::SaverWindow* window() const { return window_; }

 private:
  CallSink* sink_;
  const scrnsave::SaverWindow* window_ = nullptr;
};

// What a backend supplies under a DirectDraw object. Layer-internal.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual CallSink* sink() = 0;
  // Takes the window (first SetCooperativeLevel with a window).
  virtual HRESULT AttachWindow(const scrnsave::SaverWindow* window, bool exclusive) = 0;
  // The desktop mode (see top of file): width, height, bit count.
  virtual SurfaceDesc DesktopMode() = 0;
  virtual std::vector<SurfaceDesc> DisplayModes() = 0;
  virtual std::vector<DeviceDesc> Devices() = 0;
  virtual std::vector<PixelFormat> ZBufferFormats(DeviceId device) = 0;
  virtual std::vector<PixelFormat> TextureFormats(DeviceId device) = 0;
  virtual DriverCaps Caps() = 0;
  // The back buffer was created: make the render target of that size.
  virtual HRESULT CreateRenderTarget(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t bit_count) = 0;
  // Shows the back buffer in the window (scaled to it).
  virtual HRESULT Present() = 0;
  virtual bool Vsynced() = 0;
  // False while the window cannot be drawn (minimised); frames are skipped.
  virtual bool CanDraw() = 0;
  virtual Ref<Device> CreateDevice(DirectDraw* owner, const DeviceDesc& desc, Surface* target) = 0;
  // A surface is going away (the GL backend frees its texture).
  virtual void SurfaceDestroyed(Surface* surface) = 0;
  // Copies the backend's own copy of a texture's top level into out (the
  // surface's layout, pitch * height bytes); false when it holds none.
  virtual bool ReadBackPixels(const Surface&, std::uint8_t*) { return false; }
};

class DirectDraw : public Unknown {
 public:
  explicit DirectDraw(std::unique_ptr<DisplayBackend> backend);

  HRESULT SetCooperativeLevel(const scrnsave::SaverWindow* window, std::uint32_t flags);
  HRESULT GetDisplayMode(SurfaceDesc* out);
  // Chooses the back buffer size (no monitor mode switch, see top of file).
  HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bit_count,
                         std::uint32_t refresh_rate, std::uint32_t flags);
  HRESULT EnumDisplayModes(std::uint32_t flags, std::vector<SurfaceDesc>* out);
  HRESULT GetCaps(DriverCaps* hardware, DriverCaps* emulation);
  // Creates a surface: the primary (DDSCAPS_PRIMARYSURFACE, with
  // DDSD_BACKBUFFERCOUNT 1 and DDSCAPS_FLIP|DDSCAPS_COMPLEX for a flip
  // chain), an off-screen 3D back buffer (DDSCAPS_OFFSCREENPLAIN |
  // DDSCAPS_3DDEVICE), a z-buffer (DDSCAPS_ZBUFFER), a texture
  // (DDSCAPS_TEXTURE, with DDSCAPS_MIPMAP|DDSCAPS_COMPLEX and
  // DDSD_MIPMAPCOUNT for a mip chain) or an off-screen plain surface.
  // Memory surfaces take the pixel format given (16-bit 565 or 32-bit
  // X8R8G8B8; other formats fail with DDERR_INVALIDPARAMS), default 32-bit.
  HRESULT CreateSurface(const SurfaceDesc& desc, Surface** out);
  HRESULT CreateClipper(std::uint32_t flags, Clipper** out);
  // The Direct3D object of this DirectDraw object (a new reference).
  HRESULT QueryDirect3D(Direct3D** out);
  HRESULT TestCooperativeLevel();
  HRESULT RestoreAllSurfaces();

  // Whether presenting waits for vertical sync; when it does not, the host
  // caps its frame rate itself.
  bool IsPresentationVsynced();

  // ---- layer-internal ----
  DisplayBackend& backend() { return *backend_; }
  CallSink* sink() { return backend_->sink(); }
  void SurfaceCreated(Surface* s);
  void SurfaceDestroyed(Surface* s);
  // Marks every surface lost (a test's way of simulating a mode change).
  void LoseAllSurfaces();
  std::uint32_t render_width() const { return mode_width_; }
  std::uint32_t render_height() const { return mode_height_; }

 protected:
  ~DirectDraw() override;

 private:
  std::unique_ptr<DisplayBackend> backend_;
  const scrnsave::SaverWindow* window_ = nullptr;
  std::uint32_t cooperative_flags_ = 0;
  std::uint32_t mode_width_ = 0, mode_height_ = 0, mode_bits_ = 0;
  bool mode_set_ = false;
  std::vector<Surface*> surfaces_;  // live surfaces (not owning)
};

class Direct3D : public Unknown {
 public:
  explicit Direct3D(DirectDraw* owner);
  HRESULT EnumDevices(std::vector<DeviceDesc>* out);
  HRESULT EnumZBufferFormats(DeviceId device, std::vector<PixelFormat>* out);
  // Creates the device drawing into target (the back buffer).
  HRESULT CreateDevice(DeviceId device, Surface* target, Device** out);

 protected:
  ~Direct3D() override = default;

 private:
  Ref<DirectDraw> owner_;
};

// Lists the display drivers: one per display; the primary has no GUID.
HRESULT DirectDrawEnumerateEx(std::vector<DriverInfo>* out, std::uint32_t flags);
// Creates a DirectDraw object for a driver (no GUID: the primary display).
HRESULT DirectDrawCreateEx(const DriverGuid& driver, DirectDraw** out);

}  // namespace platform::gfx
