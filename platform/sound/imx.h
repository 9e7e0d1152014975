#pragma once
// The ImxEx sound library: one music stream and short samples, both played
// from bytes in memory, with global volumes. Every call is harmless on a 0
// handle and before IMXInit (it does nothing and reports failure); with no
// audio device the library stays silent and opens no handles.
//
// Arguments keep the shape the saver passes:
//   IMXInit(window, 44100, 0, -1)           sample rate, flags, device (-1: default)
//   IMXSetGlobalVolumes(music, samples, master)   each 1..100
//   IMXStreamOpenFile(1, bytes, 0, size, 0) source 1 = memory, offset, size, flags
//   IMXStreamPlay(stream, 1)                1 = loop until closed
//   IMXSampleLoad(1, bytes, 0, size, 0, 0)
//   IMXSamplePlay(sample, 100, 0, 0, 0)     volume 0..100, pan -100..100, two reserved
// Volumes are linear in amplitude, in hundredths of full scale. The master
// volume is the level of the louder of music and samples; the music and
// sample volumes set the balance between the two, so (35, 35, 35) plays
// both at 35 % of full scale and (100, 50, 80) the music at 80 % and the
// samples at 40 %. A sample's own volume scales it further.

#include <cstdint>
#include <memory>

namespace platform::sound {

using IMXHANDLE = std::uint32_t;  // 0: none

inline constexpr int IMX_OK = 0;
inline constexpr int IMX_ERROR = -1;
inline constexpr int IMX_SOURCE_MEMORY = 1;

int IMXInit(const void* window, int sample_rate, int flags, int device);
int IMXSetGlobalVolumes(int music, int samples, int master);
int IMXStart();
IMXHANDLE IMXStreamOpenFile(int source, const void* data, int offset, int size, int flags);
int IMXStreamPlay(IMXHANDLE stream, int loop);
int IMXStreamClose(IMXHANDLE stream);
IMXHANDLE IMXSampleLoad(int source, const void* data, int offset, int size, int flags,
                        int reserved);
int IMXSamplePlay(IMXHANDLE sample, int volume, int pan, int reserved1, int reserved2);
int IMXSampleUnload(IMXHANDLE sample);
int IMXStop();
int IMXUninit();

// What stands behind the IMX calls. The program uses the SDL2_mixer backend
// (the default); tests install a RecordingSoundBackend.
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  virtual int Init(const void* window, int sample_rate, int flags, int device) = 0;
  virtual int SetGlobalVolumes(int music, int samples, int master) = 0;
  virtual int Start() = 0;
  virtual IMXHANDLE StreamOpen(int source, const void* data, int offset, int size, int flags) = 0;
  virtual int StreamPlay(IMXHANDLE stream, int loop) = 0;
  virtual int StreamClose(IMXHANDLE stream) = 0;
  virtual IMXHANDLE SampleLoad(int source, const void* data, int offset, int size, int flags,
                               int reserved) = 0;
  virtual int SamplePlay(IMXHANDLE sample, int volume, int pan, int reserved1, int reserved2) = 0;
  virtual int SampleUnload(IMXHANDLE sample) = 0;
  virtual int Stop() = 0;
  virtual int Uninit() = 0;
};

// Replaces the process's backend; null restores the SDL2_mixer one.
void SetSoundBackend(std::shared_ptr<SoundBackend> backend);
SoundBackend& CurrentSoundBackend();

std::shared_ptr<SoundBackend> MakeMixerBackend();

}  // namespace platform::sound
