/*
 * Stands in for a sound backend by recording each call as a line of text instead of playing
 * anything. Each IMX method builds its name and integer arguments into a line, most through Args,
 * and passes it to Note. StreamOpen and SampleLoad also pass their bytes to Load, which hands out
 * consecutive handles that DataOf later maps back to the same pointer. Every other call returns
 * IMX_OK.
 */
#include "platform/sound/recording_backend.h"

#include <string>

namespace platform::sound {
namespace {

// Joins the values into a parenthesised, comma-separated list: {44100, 2, 0} becomes "(44100, 2,
// 0)" and an empty list becomes "()".
std::string Args(std::initializer_list<long long> values) {
  std::string text = "(";
  bool first = true;
  for (long long v : values) {
    if (!first) text += ", ";
    text += std::to_string(v);
    first = false;
  }
  return text + ")";
}

}  // namespace

// Lines go to the log given at construction when there is one, else to own_, and calls() reads
// from the same choice.
void RecordingSoundBackend::Note(std::string text) {
  (log_ ? *log_ : own_).push_back(std::move(text));
}

IMXHANDLE RecordingSoundBackend::Load(const void* data, int size) {
  // A null pointer or a size of zero or less yields handle 0 and adds nothing to loaded_, so later
  // handles stay consecutive.
  if (!data || size <= 0) return 0;
  loaded_.push_back(data);
  // The handle is the new count, so the first load gets 1 and the third gets 3, and its bytes sit
  // at loaded_[handle - 1].
  return static_cast<IMXHANDLE>(loaded_.size());
}

const void* RecordingSoundBackend::DataOf(IMXHANDLE handle) const {
  // After two loads, handle 3 is rejected and handle 2 reads loaded_[1].
  if (handle == 0 || handle > loaded_.size()) return nullptr;
  return loaded_[handle - 1];
}

int RecordingSoundBackend::Init(const void* window, int sample_rate, int flags, int device) {
  // Only whether a window was given is logged, not its address.
  Note(std::string("IMXInit(") + (window ? "window" : "null") + ", " + std::to_string(sample_rate) +
       ", " + std::to_string(flags) + ", " + std::to_string(device) + ")");
  return IMX_OK;
}
int RecordingSoundBackend::SetGlobalVolumes(int music, int samples, int master) {
  Note("IMXSetGlobalVolumes" + Args({music, samples, master}));
  return IMX_OK;
}
int RecordingSoundBackend::Start() {
  Note("IMXStart()");
  return IMX_OK;
}
IMXHANDLE RecordingSoundBackend::StreamOpen(int source, const void* data, int offset, int size,
                                            int flags) {
  // A failed load is still logged, ending in " -> 0".
  IMXHANDLE handle = Load(data, size);
  Note("IMXStreamOpenFile" + Args({source, offset, size, flags}) + " -> " + std::to_string(handle));
  return handle;
}
int RecordingSoundBackend::StreamPlay(IMXHANDLE stream, int loop) {
  Note("IMXStreamPlay" + Args({stream, loop}));
  return IMX_OK;
}
int RecordingSoundBackend::StreamClose(IMXHANDLE stream) {
  Note("IMXStreamClose" + Args({stream}));
  return IMX_OK;
}
IMXHANDLE RecordingSoundBackend::SampleLoad(int source, const void* data, int offset, int size,
                                            int flags, int reserved) {
  // Streams and samples share one counter, so a sample loaded after one opened stream gets handle
  // 2.
  IMXHANDLE handle = Load(data, size);
  Note("IMXSampleLoad" + Args({source, offset, size, flags, reserved}) + " -> " +
       std::to_string(handle));
  return handle;
}
int RecordingSoundBackend::SamplePlay(IMXHANDLE sample, int volume, int pan, int reserved1,
                                      int reserved2) {
  Note("IMXSamplePlay" + Args({sample, volume, pan, reserved1, reserved2}));
  return IMX_OK;
}
int RecordingSoundBackend::SampleUnload(IMXHANDLE sample) {
  Note("IMXSampleUnload" + Args({sample}));
  return IMX_OK;
}
int RecordingSoundBackend::Stop() {
  Note("IMXStop()");
  return IMX_OK;
}
int RecordingSoundBackend::Uninit() {
  Note("IMXUninit()");
  return IMX_OK;
}

}  // namespace platform::sound
