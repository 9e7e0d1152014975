#pragma once
// Every call into the layer's objects can be reported to a sink. The
// recording backend uses this to log call sequences for tests and to make
// chosen calls fail; the GL backend has no sink (nothing is built then).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gfx/types.h"

namespace platform::gfx {

struct Call {
  const char* name = "";          // the method, e.g. "SetRenderState"
  const void* object = nullptr;   // the object called
  std::array<double, 6> args{};   // numeric arguments in call order
  int arg_count = 0;
  std::vector<std::uint8_t> data; // DrawPrimitive: the vertex bytes; SetTransform: the Matrix

  double arg(int i) const { return i < arg_count ? args[static_cast<std::size_t>(i)] : 0.0; }
};

class CallSink {
 public:
  virtual ~CallSink() = default;
  // Returns S_OK to let the call go ahead, or the failure the call returns.
  virtual HRESULT OnCall(Call&& call) = 0;
};

// Helper for the objects: builds the Call only when a sink listens.
inline HRESULT Trace(CallSink* sink, const char* name, const void* object,
                     std::initializer_list<double> args = {},
                     const void* data = nullptr, std::size_t data_size = 0) {
  if (!sink) return S_OK;
  Call call;
  call.name = name;
  call.object = object;
  for (double a : args) {
    if (call.arg_count == static_cast<int>(call.args.size())) break;
    call.args[static_cast<std::size_t>(call.arg_count++)] = a;
  }
  if (data && data_size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    call.data.assign(b, b + data_size);
  }
  return sink->OnCall(std::move(call));
}

}  // namespace platform::gfx
