/*
 * Implements a test backend that draws nothing: it logs each traced call into one shared State and
 * answers every enumeration from RecordingConfig or from built-in defaults. RecordingBackend
 * creates the State. Each DirectDraw it creates gets a RecordingDisplay that holds the same State
 * by shared_ptr, so the backend and its displays share one call log, one config and one present
 * counter. Traced calls reach the log through OnCall, whose result is whatever the config's fail
 * hook returns. ScopedRecordingBackend installs a backend on construction and passes nullptr to
 * SetBackend on destruction.
 */
#include "platform/gfx/recording_backend.h"

#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/display_modes.h"

namespace platform::gfx {

struct RecordingBackend::State : CallSink {
  RecordingConfig config;
  std::vector<Call> calls;
  int presents = 0;

  // The call is stored before fail is consulted, so calls that fail are logged too. Because the
  // argument was moved from, fail sees the stored copy.
  HRESULT OnCall(Call&& call) override {
    calls.push_back(std::move(call));
    return config.fail ? config.fail(calls.back()) : S_OK;
  }
};

namespace {

class RecordingDevice : public Device {
 public:
  RecordingDevice(DirectDraw* owner, const DeviceDesc& desc, Surface* target)
      : Device(owner, desc, target) {}

 protected:
  // Clearing, drawing and readback do nothing; DoReadBack reports success without writing the
  // output vector.
  void DoClear(std::uint32_t, std::uint32_t, float) override {}
  void DoDraw(PrimitiveType, std::uint32_t, const void*, std::uint32_t) override {}
  HRESULT DoReadBack(std::vector<std::uint8_t>*, std::uint32_t, std::uint32_t) override {
    return D3D_OK;
  }
};

class RecordingDisplay : public DisplayBackend {
 public:
  explicit RecordingDisplay(std::shared_ptr<RecordingBackend::State> state)
      : state_(std::move(state)) {}

  CallSink* sink() override { return state_.get(); }
  HRESULT AttachWindow(const scrnsave::SaverWindow*, bool) override { return S_OK; }
  SurfaceDesc DesktopMode() override {
    const auto& c = state_->config;
    return MakeDisplayMode(c.desktop_width, c.desktop_height, c.desktop_bits, 60);
  }
  std::vector<SurfaceDesc> DisplayModes() override {
    const auto& c = state_->config;
    // A non-empty config list replaces the standard modes entirely rather than adding to them.
    if (!c.modes.empty()) return c.modes;
    return StandardDisplayModes(c.desktop_width, c.desktop_height, 60);
  }
  std::vector<DeviceDesc> Devices() override {
    if (!state_->config.devices.empty()) return state_->config.devices;
    DeviceDesc hal;
    hal.id = DeviceId::HAL;
    hal.description = "Direct3D HAL";
    hal.name = "Direct3D HAL";
    hal.dev_caps = D3DDEVCAPS_HWRASTERIZATION;
    hal.render_bit_depths = DDBD_16 | DDBD_32;
    hal.z_buffer_bit_depths = DDBD_16 | DDBD_24 | DDBD_32;
    hal.max_texture_width = hal.max_texture_height = 4096;
    // The RGB device starts as a copy of the HAL one, so it shares its depths and texture limits
    // and differs only in id, names and having no device caps.
    DeviceDesc rgb = hal;
    rgb.id = DeviceId::RGB;
    rgb.description = "RGB Emulation";
    rgb.name = "RGB Emulation";
    rgb.dev_caps = 0;
    return {hal, rgb};
  }
  std::vector<PixelFormat> ZBufferFormats(DeviceId) override {
    if (!state_->config.zbuffer_formats.empty()) return state_->config.zbuffer_formats;
    return {FormatZBuffer(16), FormatZBuffer(24), FormatZBuffer(32)};
  }
  std::vector<PixelFormat> TextureFormats(DeviceId) override {
    if (!state_->config.texture_formats.empty()) return state_->config.texture_formats;
    return {FormatX8R8G8B8(), FormatR5G6B5()};
  }
  DriverCaps Caps() override { return DriverCaps{0, 64u << 20, 64u << 20}; }
  HRESULT CreateRenderTarget(std::uint32_t, std::uint32_t, std::uint32_t) override { return S_OK; }
  HRESULT Present() override {
    // Counts presentations outside the call log, so ClearCalls leaves present_count unchanged.
    ++state_->presents;
    return S_OK;
  }
  bool Vsynced() override { return state_->config.vsync; }
  bool CanDraw() override { return true; }
  Ref<Device> CreateDevice(DirectDraw* owner, const DeviceDesc& desc, Surface* target) override {
    return Ref<Device>::Adopt(new RecordingDevice(owner, desc, target));
  }
  void SurfaceDestroyed(Surface*) override {}

 private:
  std::shared_ptr<RecordingBackend::State> state_;
};

}  // namespace

RecordingBackend::RecordingBackend(RecordingConfig config) : state_(std::make_shared<State>()) {
  state_->config = std::move(config);
}

HRESULT RecordingBackend::EnumerateDrivers(std::vector<DriverInfo>* out) {
  // When the fail hook rejects the trace, its error is returned before out is written.
  if (HRESULT hr = Trace(state_.get(), "DirectDrawEnumerateEx", this); FAILED(hr)) return hr;
  if (!state_->config.drivers.empty()) {
    *out = state_->config.drivers;
  } else {
    *out = {DriverInfo{std::nullopt, "Primary Display Driver", "display"}};
  }
  return S_OK;
}

HRESULT RecordingBackend::CreateDirectDraw(const DriverGuid& driver, DirectDraw** out) {
  // Logs the driver's value as a double, or -1 when driver holds none.
  if (HRESULT hr = Trace(state_.get(), "DirectDrawCreateEx", this,
                         {driver ? double(*driver) : -1.0});
      FAILED(hr)) {
    return hr;
  }
  *out = new DirectDraw(std::make_unique<RecordingDisplay>(state_));
  return S_OK;
}

RecordingConfig& RecordingBackend::config() { return state_->config; }
const std::vector<Call>& RecordingBackend::calls() const { return state_->calls; }

std::vector<std::string> RecordingBackend::names() const {
  std::vector<std::string> out;
  // Only the names are copied, in call order, for comparison with an expected sequence.
  out.reserve(state_->calls.size());
  for (const Call& c : state_->calls) out.emplace_back(c.name);
  return out;
}

std::vector<Call> RecordingBackend::CallsNamed(const std::string& name) const {
  std::vector<Call> out;
  // Returns copies, so the result stays usable after ClearCalls.
  for (const Call& c : state_->calls)
    if (name == c.name) out.push_back(c);
  return out;
}

void RecordingBackend::ClearCalls() { state_->calls.clear(); }
int RecordingBackend::present_count() const { return state_->presents; }

ScopedRecordingBackend::ScopedRecordingBackend(RecordingConfig config)
    : backend_(std::make_shared<RecordingBackend>(std::move(config))) {
  // SetBackend receives the shared pointer, so the backend stays alive at least as long as this
  // object holds it.
  SetBackend(backend_);
}

ScopedRecordingBackend::~ScopedRecordingBackend() { SetBackend(nullptr); }

}  // namespace platform::gfx
