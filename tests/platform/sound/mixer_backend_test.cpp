// The sound library on SDL2_mixer: harmless misuse, silence without a
// device, and real output from the program's own music and effects
// (measured through SDL's disk audio driver).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/sound/imx.h"

namespace {

using namespace platform::sound;

class MixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSoundBackend(MakeMixerBackend());
    folder_ = (std::filesystem::temp_directory_path() / "sound-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder_.data()), nullptr);
  }
  void TearDown() override {
    IMXUninit();
    SetSoundBackend(nullptr);
    std::filesystem::remove_all(folder_);
  }
  void UseDiskOutput() {
    output_ = folder_ + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
  }
  // Root mean square of the 16-bit samples written so far (0 when none).
  double OutputLevel(std::size_t skip_bytes = 0) {
    std::ifstream in(output_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = skip_bytes; i + 1 < bytes.size(); i += 2, ++n) {
      auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
      sum += double(s) * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
  }
  static std::span<const std::uint8_t> Sound(int id) {
    auto bytes = platform::resources::FindResource("SOUND", id);
    return bytes ? *bytes : std::span<const std::uint8_t>{};
  }

  std::string folder_, output_;
};

TEST_F(MixerBackendTest, EveryCallIsHarmlessBeforeInitAndOnZeroOrUnknownHandles) {
  const std::uint8_t junk[16] = {1, 2, 3};
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(IMXStreamOpenFile(1, junk, 0, sizeof junk, 0), 0u);
    EXPECT_EQ(IMXSampleLoad(1, junk, 0, sizeof junk, 0, 0), 0u);
    EXPECT_NE(IMXStreamPlay(0, 1), IMX_OK);
    EXPECT_NE(IMXStreamClose(0), IMX_OK);
    EXPECT_NE(IMXSamplePlay(0, 100, 0, 0, 0), IMX_OK);
    EXPECT_NE(IMXSampleUnload(0), IMX_OK);
    EXPECT_NE(IMXSampleUnload(12345), IMX_OK);
    EXPECT_EQ(IMXSampleLoad(1, nullptr, 0, 100, 0, 0), 0u);
    EXPECT_EQ(IMXSampleLoad(1, junk, 0, 0, 0, 0), 0u);
    EXPECT_EQ(IMXSampleLoad(0, junk, 0, sizeof junk, 0, 0), 0u);
    EXPECT_EQ(IMXSampleLoad(1, junk, -4, sizeof junk, 0, 0), 0u);
    // Second round: initialised on the dummy device.
    if (round == 0) {
      EXPECT_NE(IMXStop(), IMX_OK);
      EXPECT_NE(IMXUninit(), IMX_OK);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      ASSERT_EQ(IMXInit(nullptr, 44100, 0, -1), IMX_OK);
      ASSERT_EQ(IMXStart(), IMX_OK);
    }
  }
  EXPECT_EQ(IMXStop(), IMX_OK);
  EXPECT_EQ(IMXUninit(), IMX_OK);
  EXPECT_NE(IMXUninit(), IMX_OK);
}

TEST_F(MixerBackendTest, WithoutAnAudioDeviceEverythingStaysSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_NE(IMXInit(nullptr, 44100, 0, -1), IMX_OK);
  IMXSetGlobalVolumes(35, 35, 35);
  IMXStart();
  auto music = Sound(430);
  EXPECT_EQ(IMXStreamOpenFile(1, music.data(), 0, static_cast<int>(music.size()), 0), 0u);
  IMXStreamClose(0);
  IMXStop();
  IMXUninit();
}

TEST_F(MixerBackendTest, MusicPlaysAndAnEffectNeverStopsIt) {
  auto music = Sound(430);
  auto door = Sound(427);
  ASSERT_FALSE(music.empty());
  ASSERT_FALSE(door.empty());
  UseDiskOutput();
  ASSERT_EQ(IMXInit(nullptr, 44100, 0, -1), IMX_OK);
  IMXSetGlobalVolumes(35, 35, 35);
  IMXStart();
  IMXHANDLE stream = IMXStreamOpenFile(1, music.data(), 0, static_cast<int>(music.size()), 0);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(IMXStreamPlay(stream, 1), IMX_OK);
  IMXHANDLE sample = IMXSampleLoad(1, door.data(), 0, static_cast<int>(door.size()), 0, 0);
  ASSERT_NE(sample, 0u);
  SDL_Delay(300);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IMXSamplePlay(sample, 100, 0, 0, 0), IMX_OK);
  SDL_Delay(300);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_GT(Mix_Playing(-1), 0);
  EXPECT_EQ(IMXSampleUnload(sample), IMX_OK);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(IMXStreamClose(stream), IMX_OK);
  EXPECT_FALSE(Mix_PlayingMusic());
  IMXStop();
  IMXUninit();
  EXPECT_GT(OutputLevel(), 100.0);
}

TEST_F(MixerBackendTest, CorruptMusicAndSamplesGiveNoHandle) {
  UseDiskOutput();
  ASSERT_EQ(IMXInit(nullptr, 44100, 0, -1), IMX_OK);
  std::vector<std::uint8_t> corrupt(4096, 0x5A);
  std::memcpy(corrupt.data(), "OggS", 4);
  EXPECT_EQ(IMXStreamOpenFile(1, corrupt.data(), 0, static_cast<int>(corrupt.size()), 0), 0u);
  std::memcpy(corrupt.data(), "RIFF", 4);
  EXPECT_EQ(IMXSampleLoad(1, corrupt.data(), 0, static_cast<int>(corrupt.size()), 0, 0), 0u);
  // A WAVE file is not music: only the Ogg decoder may take the stream.
  auto door = Sound(427);
  EXPECT_EQ(IMXStreamOpenFile(1, door.data(), 0, static_cast<int>(door.size()), 0), 0u);
}

}  // namespace
