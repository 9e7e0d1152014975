#pragma once
// A backend that draws nothing: it records every call made to the layer's
// objects, in order, and can make chosen calls fail. Unit tests install it
// with SetBackend and then check the call sequences of the saver's code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/trace.h"

namespace platform::gfx {

struct RecordingConfig {
  // The desktop (the window's size and the desktop's bit depth).
  std::uint32_t desktop_width = 1024, desktop_height = 768, desktop_bits = 32;
  // Display modes listed; empty: the desktop's plus the common smaller
  // sizes from 640x480, each in 16 and 32 bits.
  std::vector<SurfaceDesc> modes;
  // Drivers listed; empty: the primary display only.
  std::vector<DriverInfo> drivers;
  // Devices of every driver; empty: a HAL device and the RGB device, both
  // rendering 16 and 32 bits.
  std::vector<DeviceDesc> devices;
  // Empty: X8R8G8B8 then R5G6B5.
  std::vector<PixelFormat> texture_formats;
  // Empty: 16, 24 and 32 bits.
  std::vector<PixelFormat> zbuffer_formats;
  bool vsync = true;
  // Consulted for every call after it is logged: S_OK lets it proceed,
  // anything else is returned by the call. Empty: everything succeeds.
  std::function<HRESULT(const Call&)> fail;
};

class RecordingBackend : public Backend {
 public:
  explicit RecordingBackend(RecordingConfig config = {});

  HRESULT EnumerateDrivers(std::vector<DriverInfo>* out) override;
  HRESULT CreateDirectDraw(const DriverGuid& driver, DirectDraw** out) override;

  RecordingConfig& config();
  // Every call so far, in order.
  const std::vector<Call>& calls() const;
  // Names of the calls so far (handy for sequence checks).
  std::vector<std::string> names() const;
  // The calls with this name.
  std::vector<Call> CallsNamed(const std::string& name) const;
  void ClearCalls();
  // Presentations so far.
  int present_count() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Installs a fresh recording backend for the current scope and restores the
// OpenGL backend afterwards.
class ScopedRecordingBackend {
 public:
  explicit ScopedRecordingBackend(RecordingConfig config = {});
  ~ScopedRecordingBackend();
  RecordingBackend& operator*() { return *backend_; }
  RecordingBackend* operator->() { return backend_.get(); }

 private:
  std::shared_ptr<RecordingBackend> backend_;
};

}  // namespace platform::gfx
