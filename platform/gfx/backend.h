#pragma once
// Which backend stands behind DirectDrawEnumerateEx / DirectDrawCreateEx.
// The program uses the OpenGL backend (the default); unit tests install a
// RecordingBackend (recording_backend.h) before starting the renderer.

#include <memory>
#include <vector>

#include "platform/gfx/ddraw.h"

namespace platform::gfx {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual HRESULT EnumerateDrivers(std::vector<DriverInfo>* out) = 0;
  virtual HRESULT CreateDirectDraw(const DriverGuid& driver, DirectDraw** out) = 0;
};

// Replaces the process's backend (null restores the OpenGL backend).
void SetBackend(std::shared_ptr<Backend> backend);
Backend& CurrentBackend();

// The OpenGL 2.1 (compatibility profile) backend over SDL2 windows.
std::shared_ptr<Backend> MakeGlBackend();

}  // namespace platform::gfx
