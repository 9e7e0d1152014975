// The framework's failure codes, one failing call at a time.
#include "saver/engine/device_framework.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;

// Each case makes exactly one backend call fail and checks both the code Initialize returns and
// that nothing is left behind.
TEST(DeviceFramework, EachFailingStepGivesItsCode) {
  struct Case {
    const char* name;
    bool full_screen;
    // The call's name is compared against the recorded call name.
    const char* call;            // the call that fails
    std::uint32_t caps;          // for CreateSurface: only surfaces with these caps
    gfx::HRESULT failure;        // what the call returns
    gfx::HRESULT want;
  };
  // When surface creation runs out of video memory, that result is passed through unchanged
  // instead of being mapped to a framework code.
  const gfx::HRESULT oovm = gfx::DDERR_OUTOFVIDEOMEMORY;
  const Case cases[] = {
      {"no DirectDraw", true, "DirectDrawCreateEx", 0, gfx::E_FAIL, D3DFWERR_NODIRECTDRAW},
      {"cooperative level", true, "SetCooperativeLevel", 0, gfx::E_FAIL,
       D3DFWERR_COULDNTSETCOOPLEVEL},
      {"display mode", true, "SetDisplayMode", 0, gfx::E_FAIL, D3DFWERR_BADDISPLAYMODE},
      {"primary", true, "CreateSurface", gfx::DDSCAPS_PRIMARYSURFACE, gfx::E_FAIL,
       D3DFWERR_NOPRIMARY},
      {"primary out of video memory", true, "CreateSurface", gfx::DDSCAPS_PRIMARYSURFACE, oovm,
       oovm},
      {"back buffer", true, "GetAttachedSurface", 0, gfx::E_FAIL, D3DFWERR_NOBACKBUFFER},
      {"Direct3D", true, "QueryDirect3D", 0, gfx::E_FAIL, D3DFWERR_NODIRECT3D},
      {"device", true, "CreateDevice", 0, gfx::E_FAIL, D3DFWERR_NO3DDEVICE},
      {"viewport", true, "SetViewport", 0, gfx::E_FAIL, D3DFWERR_NOVIEWPORT},
      {"z-buffer formats", true, "EnumZBufferFormats", 0, gfx::E_FAIL, D3DFWERR_NOZBUFFER},
      {"z-buffer surface", true, "CreateSurface", gfx::DDSCAPS_ZBUFFER, gfx::E_FAIL,
       D3DFWERR_NOZBUFFER},
      {"z-buffer out of video memory", true, "CreateSurface", gfx::DDSCAPS_ZBUFFER, oovm, oovm},
      {"z-buffer attach", true, "AddAttachedSurface", 0, gfx::E_FAIL, D3DFWERR_NOZBUFFER},
      {"clipper", false, "CreateClipper", 0, gfx::E_FAIL, D3DFWERR_NOCLIPPER},
      {"windowed back buffer", false, "CreateSurface", gfx::DDSCAPS_OFFSCREENPLAIN, gfx::E_FAIL,
       D3DFWERR_NOBACKBUFFER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::RecordingConfig config;
    config.fail = [&c](const gfx::Call& call) {
      if (std::string(call.name) != c.call) return gfx::S_OK;
      // CreateSurface fails only when its first argument has one of the case's caps bits. For
      // example, the z-buffer case still lets the primary surface be created. With caps 0, every
      // call of that name fails.
      if (c.caps && !(static_cast<std::uint32_t>(call.arg(0)) & c.caps)) return gfx::S_OK;
      // The release's return to the normal level may not fail the test case.
      if (std::string(c.call) == "SetCooperativeLevel" && call.arg(0) == gfx::DDSCL_NORMAL)
        return gfx::S_OK;
      return c.failure;
    };
    gfx::ScopedRecordingBackend backend(config);
    platform::scrnsave::SaverWindow window;
    window.width = 320;
    window.height = 200;
    // This 800x600x32 mode only matters in the full-screen cases.
    const FrameworkMode mode{800, 600, 32, 0};
    DeviceFramework framework;
    EXPECT_EQ(framework.Initialize(&window, gfx::DeviceId::HAL, &mode, c.full_screen), c.want);
    // Whatever was made is gone again.
    EXPECT_EQ(framework.direct_draw(), nullptr);
    EXPECT_EQ(framework.device(), nullptr);
    EXPECT_EQ(framework.front_buffer(), nullptr);
    EXPECT_EQ(framework.Present(), D3DFWERR_NOTINITIALIZED);
  }
}

TEST(DeviceFramework, ArgumentsAndMemoryType) {
  gfx::ScopedRecordingBackend backend;
  platform::scrnsave::SaverWindow window;
  window.width = 320;
  window.height = 200;
  const FrameworkMode mode{640, 480, 16, 0};
  DeviceFramework framework;
  // A null window, DeviceId::None and a null mode are each rejected with E_INVALIDARG.
  EXPECT_EQ(framework.Initialize(nullptr, gfx::DeviceId::HAL, &mode, true), gfx::E_INVALIDARG);
  EXPECT_EQ(framework.Initialize(&window, gfx::DeviceId::None, &mode, true), gfx::E_INVALIDARG);
  EXPECT_EQ(framework.Initialize(&window, gfx::DeviceId::HAL, nullptr, true), gfx::E_INVALIDARG);
  // The RGB device puts its buffers in system memory. In full screen the mode sets the render
  // size, 640, and both buffers take its 16-bit depth.
  ASSERT_EQ(framework.Initialize(&window, gfx::DeviceId::RGB, &mode, true), 0);
  EXPECT_EQ(framework.device_memory_type(), gfx::DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(framework.render_width(), 640u);
  EXPECT_EQ(framework.back_buffer()->desc().format.bit_count, 16u);
  EXPECT_EQ(framework.z_buffer()->desc().format.bit_count, 16u);
  // Destroy must succeed so that the same framework object can be initialized again.
  EXPECT_EQ(framework.Destroy(), 0);
  // Windowed: the window's size, mode ignored.
  ASSERT_EQ(framework.Initialize(&window, gfx::DeviceId::HAL, &mode, false), 0);
  EXPECT_EQ(framework.device_memory_type(), gfx::DDSCAPS_VIDEOMEMORY);
  EXPECT_EQ(framework.render_width(), 320u);
  EXPECT_EQ(framework.back_buffer()->width(), 320u);
}

}  // namespace
