// A program without its sound resources runs silent: nothing is loaded and
// every handle stays 0.
#include <gtest/gtest.h>

#include <memory>

#include "platform/sound/recording_backend.h"
#include "saver/engine/sound/sound.h"

TEST(SoundWithoutResourcesTest, StartsTheLibraryAndLoadsNothing) {
  auto recorder = std::make_shared<platform::sound::RecordingSoundBackend>();
  // The recorder replaces the global sound backend, so each library call is logged as text instead
  // of reaching a device.
  platform::sound::SetSoundBackend(recorder);
  saver::SaverSettings settings;
  saver::engine::SoundHandles handles;
  saver::engine::StartSound(nullptr, settings, false, handles);
  EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"IMXInit(null, 44100, 0, -1)",
                                                          "IMXSetGlobalVolumes(35, 35, 35)",
                                                          "IMXStart()"}));
  // The sum is 0 only when every handle is 0, as long as the addition does not wrap.
  EXPECT_EQ(handles.music_stream + handles.shot_sample + handles.return_sample + handles.door_sample,
            0u);
  // Clearing the global backend keeps later tests from logging into this recorder.
  platform::sound::SetSoundBackend(nullptr);
}
