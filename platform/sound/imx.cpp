/*
 * Routes each IMX call to one process-wide SoundBackend. The SDL2_mixer backend is built on first
 * use unless SetSoundBackend installed another; every wrapper forwards its arguments and returns
 * the backend's result.
 */
#include "platform/sound/imx.h"

namespace platform::sound {
namespace {

std::shared_ptr<SoundBackend>& Slot() {
  // A function-local static, so the slot is ready however early the first call comes.
  static std::shared_ptr<SoundBackend> backend;
  return backend;
}

}  // namespace

// The slot's old reference is dropped, so the previous backend dies once no one else holds it.
// Null makes the next call build a fresh mixer backend.
void SetSoundBackend(std::shared_ptr<SoundBackend> backend) { Slot() = std::move(backend); }

SoundBackend& CurrentSoundBackend() {
  auto& slot = Slot();
  // The backend is created lazily, so a mixer backend is made only when nothing was installed
  // before the first call.
  if (!slot) slot = MakeMixerBackend();
  return *slot;
}

int IMXInit(const void* window, int sample_rate, int flags, int device) {
  return CurrentSoundBackend().Init(window, sample_rate, flags, device);
}
int IMXSetGlobalVolumes(int music, int samples, int master) {
  return CurrentSoundBackend().SetGlobalVolumes(music, samples, master);
}
int IMXStart() { return CurrentSoundBackend().Start(); }
IMXHANDLE IMXStreamOpenFile(int source, const void* data, int offset, int size, int flags) {
  return CurrentSoundBackend().StreamOpen(source, data, offset, size, flags);
}
int IMXStreamPlay(IMXHANDLE stream, int loop) { return CurrentSoundBackend().StreamPlay(stream, loop); }
int IMXStreamClose(IMXHANDLE stream) { return CurrentSoundBackend().StreamClose(stream); }
IMXHANDLE IMXSampleLoad(int source, const void* data, int offset, int size, int flags,
                        int reserved) {
  return CurrentSoundBackend().SampleLoad(source, data, offset, size, flags, reserved);
}
int IMXSamplePlay(IMXHANDLE sample, int volume, int pan, int reserved1, int reserved2) {
  return CurrentSoundBackend().SamplePlay(sample, volume, pan, reserved1, reserved2);
}
int IMXSampleUnload(IMXHANDLE sample) { return CurrentSoundBackend().SampleUnload(sample); }
int IMXStop() { return CurrentSoundBackend().Stop(); }
int IMXUninit() { return CurrentSoundBackend().Uninit(); }

}  // namespace platform::sound
