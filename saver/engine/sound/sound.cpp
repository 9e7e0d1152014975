/*
 * Hands the program's SOUND resources to the sound library straight from memory. StartSound
 * initialises the library, sets its three volumes and starts it, then opens the music stream and
 * loads the effect samples into the caller's SoundHandles. The shutdown calls read those same
 * handles and zero them, and they test Music, SFX and preview the same way StartSound does.
 */
#include "saver/engine/sound/sound.h"

#include "platform/resources/resources.h"

namespace saver::engine {
namespace {

using namespace platform::sound;

constexpr int kSampleRate = 44100;

// The bytes of SOUND/id, or nothing when missing, empty or too large for the
// library's int sizes.
bool FindSound(int id, const void** data, int* size) {
  auto bytes = platform::resources::FindResource(platform::resources::kSound, id);
  // The size goes to the library as an int, so anything above the largest int is refused, along
  // with a missing or empty resource.
  if (!bytes || bytes->empty() || bytes->size() > 0x7fffffffu) return false;
  *data = bytes->data();
  *size = static_cast<int>(bytes->size());
  return true;
}

void LoadSample(int id, IMXHANDLE& handle) {
  const void* data = nullptr;
  int size = 0;
  if (!FindSound(id, &data, &size)) return;
  IMXHANDLE loaded = IMXSampleLoad(IMX_SOURCE_MEMORY, data, 0, size, 0, 0);
  // A zero handle means the load failed, and the handle then keeps whatever it held before.
  if (loaded != 0) handle = loaded;
}

}  // namespace

void StartSound(const void* window, const saver::SaverSettings& settings, bool preview,
                SoundHandles& handles) {
  IMXInit(window, kSampleRate, 0, -1);
  IMXSetGlobalVolumes(settings.MusicVolume, settings.MusicVolume, settings.MusicVolume);
  IMXStart();

  if (settings.Music && !preview) {
    const void* data = nullptr;
    int size = 0;
    if (FindSound(kMusicResource, &data, &size)) {
      IMXHANDLE stream = IMXStreamOpenFile(IMX_SOURCE_MEMORY, data, 0, size, 0);
      if (stream != 0) {
        handles.music_stream = stream;
        IMXStreamPlay(stream, 1);
      }
    }
  }
  if (settings.SFX && !preview) {
    LoadSample(kShotResource, handles.shot_sample);
    LoadSample(kReturnResource, handles.return_sample);
    LoadSample(kDoorResource, handles.door_sample);
  } else {
    handles.shot_sample = handles.return_sample = handles.door_sample = 0;
  }
}

void CloseMusic(const saver::SaverSettings& settings, bool preview, SoundHandles& handles) {
  // This is the same condition StartSound tests before opening the stream, so only a run that
  // could have opened it closes it.
  if (!settings.Music || preview) return;
  IMXStreamClose(handles.music_stream);
  handles.music_stream = 0;
}

void UnloadSamples(const saver::SaverSettings& settings, bool preview, SoundHandles& handles) {
  if (!settings.SFX || preview) return;
  IMXSampleUnload(handles.shot_sample);
  IMXSampleUnload(handles.door_sample);
  IMXSampleUnload(handles.return_sample);
  handles.shot_sample = handles.door_sample = handles.return_sample = 0;
}

void ShutdownSound() {
  IMXStop();
  IMXUninit();
}

void PlayEffect(IMXHANDLE sample) {
  if (sample != 0) IMXSamplePlay(sample, 100, 0, 0, 0);
}

}  // namespace saver::engine
