#pragma once
// The owner of the DirectDraw objects while the renderer runs: creation in
// full-screen (flip chain) or windowed (clipper + off-screen back buffer)
// form with a z-buffer, and their release in a fixed order.

#include <cstdint>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/device.h"

namespace platform::scrnsave {
struct SaverWindow;
}

namespace saver::engine {

using platform::gfx::HRESULT;
using platform::gfx::S_OK;

// The framework's failure codes.
inline constexpr HRESULT D3DFWERR_NODIRECTDRAW = static_cast<HRESULT>(0x82000001u);
inline constexpr HRESULT D3DFWERR_COULDNTSETCOOPLEVEL = static_cast<HRESULT>(0x82000002u);
inline constexpr HRESULT D3DFWERR_NODIRECT3D = static_cast<HRESULT>(0x82000003u);
inline constexpr HRESULT D3DFWERR_NO3DDEVICE = static_cast<HRESULT>(0x82000004u);
inline constexpr HRESULT D3DFWERR_NOZBUFFER = static_cast<HRESULT>(0x82000005u);
inline constexpr HRESULT D3DFWERR_NOVIEWPORT = static_cast<HRESULT>(0x82000007u);
inline constexpr HRESULT D3DFWERR_NOPRIMARY = static_cast<HRESULT>(0x82000008u);
inline constexpr HRESULT D3DFWERR_NOCLIPPER = static_cast<HRESULT>(0x82000009u);
inline constexpr HRESULT D3DFWERR_BADDISPLAYMODE = static_cast<HRESULT>(0x8200000Au);
inline constexpr HRESULT D3DFWERR_NOBACKBUFFER = static_cast<HRESULT>(0x8200000Bu);
inline constexpr HRESULT D3DFWERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000Cu);
inline constexpr HRESULT D3DFWERR_INVALIDMODE = static_cast<HRESULT>(0x8200000Eu);
inline constexpr HRESULT D3DFWERR_NOTINITIALIZED = static_cast<HRESULT>(0x8200000Fu);

struct FrameworkMode {
  std::uint32_t width = 0, height = 0, bit_count = 0, refresh_rate = 0;
};

class DeviceFramework {
 public:
  DeviceFramework() = default;
  DeviceFramework(const DeviceFramework&) = delete;
  DeviceFramework& operator=(const DeviceFramework&) = delete;
  ~DeviceFramework();

  // Creates everything; on failure releases what it made and returns the
  // code. mode may be null for a windowed (child window) framework.
  HRESULT Initialize(const platform::scrnsave::SaverWindow* window,
                     platform::gfx::DeviceId device, const FrameworkMode* mode,
                     bool full_screen);
  // Releases in order: cooperative level back to normal, device, back
  // buffer, z-buffer, front buffer, Direct3D, DirectDraw. Returns
  // 0x8200000C when the device or the DirectDraw object was still
  // referenced by someone else, else 0.
  HRESULT Destroy();
  // Full screen: Flip; windowed: Blt of the back buffer onto the primary.
  // 0x8200000F before Initialize.
  HRESULT Present();

  platform::gfx::DirectDraw* direct_draw() const { return direct_draw_; }
  platform::gfx::Direct3D* direct3d() const { return direct3d_; }
  platform::gfx::Device* device() const { return device_; }
  platform::gfx::Surface* front_buffer() const { return front_; }
  platform::gfx::Surface* back_buffer() const { return back_; }
  platform::gfx::Surface* z_buffer() const { return z_buffer_; }
  bool full_screen() const { return full_screen_; }
  std::uint32_t render_width() const { return render_width_; }
  std::uint32_t render_height() const { return render_height_; }
  // System memory for every device but the hardware ones.
  std::uint32_t device_memory_type() const { return device_memory_type_; }

 private:
  HRESULT CreateFullScreenBuffers(const FrameworkMode& mode);
  HRESULT CreateWindowedBuffers();
  HRESULT CreateDirect3D(platform::gfx::DeviceId device);
  HRESULT CreateZBuffer(platform::gfx::DeviceId device);

  const platform::scrnsave::SaverWindow* window_ = nullptr;
  bool full_screen_ = false;
  std::uint32_t render_width_ = 0, render_height_ = 0;
  std::uint32_t device_memory_type_ = 0;
  // Raw references, released in Destroy's order.
  platform::gfx::DirectDraw* direct_draw_ = nullptr;
  platform::gfx::Direct3D* direct3d_ = nullptr;
  platform::gfx::Device* device_ = nullptr;
  platform::gfx::Surface* front_ = nullptr;
  platform::gfx::Surface* back_ = nullptr;
  platform::gfx::Surface* z_buffer_ = nullptr;
};

}  // namespace saver::engine
