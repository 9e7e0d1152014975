#pragma once
// The saver's music and sound effects: which SOUND resources go to the
// sound library, when, and with which arguments.

#include "platform/sound/imx.h"
#include "saver/engine/saver_settings.h"

namespace saver::engine {

using platform::sound::IMXHANDLE;

inline constexpr int kMusicResource = 430;   // Ogg Vorbis, looping for the whole run
inline constexpr int kShotResource = 428;    // the agent's shots
inline constexpr int kReturnResource = 429;  // back in the corridor
inline constexpr int kDoorResource = 427;    // a door starts to open

// The handles as the scene keeps them at the head of its record; 0 = none.
struct SoundHandles {
  IMXHANDLE music_stream = 0;
  IMXHANDLE shot_sample = 0;
  IMXHANDLE return_sample = 0;
  IMXHANDLE door_sample = 0;
};

// Start-up, after the renderer started: init, volumes (all three follow
// MusicVolume), start; then, unless previewing, the music (Music on) and the
// samples 428, 429, 427 (SFX on). A missing, empty or undecodable resource
// leaves its handle as it was. With SFX off or in preview the sample
// handles become 0.
void StartSound(const void* window, const saver::SaverSettings& settings, bool preview,
                SoundHandles& handles);

// Shutdown, in the order the host runs it. Each call is harmless when the
// library was never started (the handles are then 0).
void CloseMusic(const saver::SaverSettings& settings, bool preview, SoundHandles& handles);
// Unloads 428, 427, 429 in that order.
void UnloadSamples(const saver::SaverSettings& settings, bool preview, SoundHandles& handles);
void ShutdownSound();

// Plays an effect once over the music; a 0 handle plays nothing.
void PlayEffect(IMXHANDLE sample);

}  // namespace saver::engine
