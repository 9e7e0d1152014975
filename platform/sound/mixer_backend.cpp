// The IMX calls on SDL2_mixer. Music is one Mix_Music decoded as Ogg Vorbis
// straight from the caller's bytes (which must outlive the stream: the
// saver's resources live for the whole run); samples are Mix_Chunks decoded
// from RIFF WAVE bytes and played on free mixer channels, so a sample never
// interrupts the music.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/sound/imx.h"

namespace platform::sound {
namespace {

constexpr int kChannels = 16;

// A level in hundredths of full scale as the mixer's linear volume.
int ScaleVolume(double percent) {
  percent = std::clamp(percent, 0.0, 100.0);
  return static_cast<int>(percent * MIX_MAX_VOLUME / 100.0 + 0.5);
}

class MixerBackend final : public SoundBackend {
 public:
  ~MixerBackend() override { Uninit(); }

  int Init(const void*, int sample_rate, int, int) override {
    if (initialised_) return IMX_OK;
    initialised_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "sound: no audio (%s); running silent\n", SDL_GetError());
      return IMX_ERROR;
    }
    audio_subsystem_ = true;
    Mix_Init(MIX_INIT_OGG);
    if (sample_rate <= 0) sample_rate = MIX_DEFAULT_FREQUENCY;
    if (Mix_OpenAudio(sample_rate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      std::fprintf(stderr, "sound: no audio device (%s); running silent\n", Mix_GetError());
      return IMX_ERROR;
    }
    device_open_ = true;
    Mix_AllocateChannels(kChannels);
    ApplyVolumes();
    return IMX_OK;
  }

  int SetGlobalVolumes(int music, int samples, int master) override {
    if (!initialised_) return IMX_ERROR;
    music_volume_ = std::clamp(music, 0, 100);
    sample_volume_ = std::clamp(samples, 0, 100);
    master_volume_ = std::clamp(master, 0, 100);
    ApplyVolumes();
    return IMX_OK;
  }

  int Start() override {
    if (!device_open_) return IMX_ERROR;
    started_ = true;
    return IMX_OK;
  }

  IMXHANDLE StreamOpen(int source, const void* data, int offset, int size, int) override {
    const Uint8* bytes = Region(source, data, offset, size);
    if (!bytes || !device_open_) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, size);
    if (!rw) return 0;
    // Only the Ogg decoder may look at the bytes.
    Mix_Music* music = Mix_LoadMUSType_RW(rw, MUS_OGG, 1);
    if (!music) {
      std::fprintf(stderr, "sound: music not loaded (%s)\n", Mix_GetError());
      return 0;
    }
    IMXHANDLE handle = next_handle_++;
    streams_[handle] = music;
    return handle;
  }

  int StreamPlay(IMXHANDLE stream, int loop) override {
    auto it = streams_.find(stream);
    if (it == streams_.end() || !started_) return IMX_ERROR;
    if (Mix_PlayMusic(it->second, loop ? -1 : 1) != 0) return IMX_ERROR;
    playing_stream_ = stream;
    ApplyVolumes();
    return IMX_OK;
  }

  int StreamClose(IMXHANDLE stream) override {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return IMX_ERROR;
    if (playing_stream_ == stream) {
      Mix_HaltMusic();
      playing_stream_ = 0;
    }
    Mix_FreeMusic(it->second);
    streams_.erase(it);
    return IMX_OK;
  }

  IMXHANDLE SampleLoad(int source, const void* data, int offset, int size, int, int) override {
    const Uint8* bytes = Region(source, data, offset, size);
    if (!bytes || !device_open_) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, size);
    if (!rw) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
      std::fprintf(stderr, "sound: sample not loaded (%s)\n", Mix_GetError());
      return 0;
    }
    // A converted sample sits at the start of a buffer sized for the
    // conversion's widest step, several times the result: keep the result.
    if (chunk->allocated && chunk->alen > 0) {
      if (auto* kept = static_cast<Uint8*>(SDL_realloc(chunk->abuf, chunk->alen))) chunk->abuf = kept;
    }
    IMXHANDLE handle = next_handle_++;
    samples_[handle] = chunk;
    return handle;
  }

  int SamplePlay(IMXHANDLE sample, int volume, int pan, int, int) override {
    auto it = samples_.find(sample);
    if (it == samples_.end() || !started_) return IMX_ERROR;
    int channel = Mix_PlayChannel(-1, it->second, 0);
    if (channel < 0) return IMX_ERROR;
    Mix_Volume(channel, ScaleVolume(std::clamp(volume, 0, 100) / 100.0 * SampleLevel()));
    // Balance: the far side fades, the near side keeps the full level (so
    // a centred sample is not halved). 255 on both sides removes the effect.
    pan = std::clamp(pan, -100, 100);
    const auto side = [](int fade) { return static_cast<Uint8>(255 * (100 - fade) / 100); };
    Mix_SetPanning(channel, side(std::max(pan, 0)), side(std::max(-pan, 0)));
    return IMX_OK;
  }

  int SampleUnload(IMXHANDLE sample) override {
    auto it = samples_.find(sample);
    if (it == samples_.end()) return IMX_ERROR;
    for (int channel = 0; channel < kChannels; ++channel) {
      if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(it->second);
    samples_.erase(it);
    return IMX_OK;
  }

  int Stop() override {
    if (!device_open_) return IMX_ERROR;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    playing_stream_ = 0;
    started_ = false;
    return IMX_OK;
  }

  int Uninit() override {
    if (!initialised_) return IMX_ERROR;
    if (device_open_) {
      Mix_HaltMusic();
      Mix_HaltChannel(-1);
      for (auto& [handle, music] : streams_) Mix_FreeMusic(music);
      for (auto& [handle, chunk] : samples_) Mix_FreeChunk(chunk);
      Mix_CloseAudio();
    }
    streams_.clear();
    samples_.clear();
    if (audio_subsystem_) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    initialised_ = device_open_ = audio_subsystem_ = started_ = false;
    playing_stream_ = 0;
    return IMX_OK;
  }

 private:
  // The caller's bytes, or null when the region is unusable.
  static const Uint8* Region(int source, const void* data, int offset, int size) {
    if (source != IMX_SOURCE_MEMORY || !data || offset < 0 || size <= 0) return nullptr;
    return static_cast<const Uint8*>(data) + offset;
  }

  // The master volume is the level of the louder of music and samples;
  // the other plays below it in the ratio of the two volumes. Levels are in
  // hundredths of full scale, linear in amplitude.
  double MusicLevel() const { return Level(music_volume_); }
  double SampleLevel() const { return Level(sample_volume_); }
  double Level(int volume) const {
    const int louder = std::max(music_volume_, sample_volume_);
    return louder == 0 ? 0.0 : double(master_volume_) * volume / louder;
  }

  void ApplyVolumes() {
    if (!device_open_) return;
    Mix_VolumeMusic(ScaleVolume(MusicLevel()));
  }

  bool initialised_ = false;
  bool audio_subsystem_ = false;
  bool device_open_ = false;
  bool started_ = false;
  int music_volume_ = 100, sample_volume_ = 100, master_volume_ = 100;
  IMXHANDLE next_handle_ = 1;
  IMXHANDLE playing_stream_ = 0;
  std::map<IMXHANDLE, Mix_Music*> streams_;
  std::map<IMXHANDLE, Mix_Chunk*> samples_;
};

}  // namespace

std::shared_ptr<SoundBackend> MakeMixerBackend() { return std::make_shared<MixerBackend>(); }

}  // namespace platform::sound
