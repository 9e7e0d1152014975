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
#include "tools/assetgen/audio_files.h"
#include "platform/sound/imx.h"

namespace {

using namespace platform::sound;

// Installs the SDL2_mixer backend before each test and removes it afterwards. TearDown calls
// IMXUninit whether or not the test already did, so a failed assertion never leaves the mixer open
// for the next test.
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
  // Sends the mixed output to a raw file through SDL's disk driver. Both variables must be set
  // before IMXInit opens the device.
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
    // Joins each pair of bytes as a little-endian signed 16-bit sample. The i + 1 < size test
    // drops a trailing odd byte.
    for (std::size_t i = skip_bytes; i + 1 < bytes.size(); i += 2, ++n) {
      auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
      sum += double(s) * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
  }
  // RMS of the output's steady part: from 50 ms after the first sound, for
  // 100 ms (0 when nothing sounded).
  double SteadyLevel() {
    std::ifstream in(output_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    std::size_t first = 0;
    while (first < s.size() && s[first] == 0) ++first;
    // Samples are two interleaved channels at 44100 Hz, so 2 * 44100 / 20 = 4410 samples is 50 ms,
    // and 2 * 44100 / 10 = 8820 samples is 100 ms.
    const std::size_t begin = first + 2 * 44100 / 20, end = begin + 2 * 44100 / 10;
    if (end > s.size()) return 0;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(end - begin));
  }
  // Gives an empty span when the resource is missing, so the tests' ASSERT_FALSE(empty) checks
  // catch a build without sounds.
  static std::span<const std::uint8_t> Sound(int id) {
    auto bytes = platform::resources::FindResource("SOUND", id);
    return bytes ? *bytes : std::span<const std::uint8_t>{};
  }

  std::string folder_, output_;
};

// Round 0 runs before any init, and round 1 runs after init and start on the dummy driver. In
// both, handle 0, an unknown handle, null data, zero length, type 0 or a negative offset must give
// handle 0 or an error rather than crash.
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
      // Stop and Uninit report an error when nothing was started.
      EXPECT_NE(IMXStop(), IMX_OK);
      EXPECT_NE(IMXUninit(), IMX_OK);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      ASSERT_EQ(IMXInit(nullptr, 44100, 0, -1), IMX_OK);
      ASSERT_EQ(IMXStart(), IMX_OK);
    }
  }
  EXPECT_EQ(IMXStop(), IMX_OK);
  EXPECT_EQ(IMXUninit(), IMX_OK);
  // A second Uninit fails, so only one succeeds per successful Init.
  EXPECT_NE(IMXUninit(), IMX_OK);
}

TEST_F(MixerBackendTest, WithoutAnAudioDeviceEverythingStaysSilent) {
  // An unknown driver makes Init fail. The calls that follow must then stay harmless, and opening
  // music gives no handle.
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
  // The effect is played three times over the music. Mix_PlayingMusic shows that effects use their
  // own channels and leave the music stream alone.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IMXSamplePlay(sample, 100, 0, 0, 0), IMX_OK);
  SDL_Delay(300);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_GT(Mix_Playing(-1), 0);
  // Unloading a sample stops every channel it plays on but not the music. Closing the stream then
  // ends the music.
  EXPECT_EQ(IMXSampleUnload(sample), IMX_OK);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(IMXStreamClose(stream), IMX_OK);
  EXPECT_FALSE(Mix_PlayingMusic());
  IMXStop();
  IMXUninit();
  // An RMS above 100 shows that real sound reached the output file, not just silence.
  EXPECT_GT(OutputLevel(), 100.0);
}

TEST_F(MixerBackendTest, CorruptMusicAndSamplesGiveNoHandle) {
  UseDiskOutput();
  ASSERT_EQ(IMXInit(nullptr, 44100, 0, -1), IMX_OK);
  // Only the first four bytes form a valid magic; the rest is filler. So decoding must fail while
  // the header looks right, for the Ogg stream and for the RIFF sample alike.
  std::vector<std::uint8_t> corrupt(4096, 0x5A);
  std::memcpy(corrupt.data(), "OggS", 4);
  EXPECT_EQ(IMXStreamOpenFile(1, corrupt.data(), 0, static_cast<int>(corrupt.size()), 0), 0u);
  std::memcpy(corrupt.data(), "RIFF", 4);
  EXPECT_EQ(IMXSampleLoad(1, corrupt.data(), 0, static_cast<int>(corrupt.size()), 0, 0), 0u);
  // A WAVE file is not music: only the Ogg decoder may take the stream.
  auto door = Sound(427);
  EXPECT_EQ(IMXStreamOpenFile(1, door.data(), 0, static_cast<int>(door.size()), 0), 0u);
}

// A setting of N plays at N % of full scale, music and effects alike: a
// 1 kHz tone at half of full scale comes out at N % of its own level.
TEST_F(MixerBackendTest, VolumeIsLinearInPercentOfFullScale) {
  constexpr double kAmplitude = 0.5;
  std::vector<double> tone(44100);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = kAmplitude * std::sin(2 * M_PI * 1000.0 * double(i) / 44100.0);
  const auto wav = assetgen::EncodeWav(tone, 44100, 16);
  const auto ogg = assetgen::EncodeOggVorbis(tone, tone, 44100, 0.9f);
  // The RMS of a sine is its peak over the square root of 2, so 0.5 * 32767 / sqrt(2) comes to
  // about 11585. At volume 35 the expected level is about 4055.
  const double full_scale_rms = kAmplitude * 32767.0 / std::sqrt(2.0);

  for (int volume : {100, 35, 10}) {
    for (bool music : {true, false}) {
      SCOPED_TRACE(std::string(music ? "music" : "effect") + " at " + std::to_string(volume));
      UseDiskOutput();
      // Removes the last round's output, so the level comes only from this round's file.
      std::filesystem::remove(output_);
      ASSERT_EQ(IMXInit(nullptr, 44100, 0, -1), IMX_OK);
      IMXSetGlobalVolumes(volume, volume, volume);
      IMXStart();
      IMXHANDLE handle = 0;
      if (music) {
        handle = IMXStreamOpenFile(1, ogg.data(), 0, static_cast<int>(ogg.size()), 0);
        ASSERT_NE(handle, 0u);
        IMXStreamPlay(handle, 1);
      } else {
        handle = IMXSampleLoad(1, wav.data(), 0, static_cast<int>(wav.size()), 0, 0);
        ASSERT_NE(handle, 0u);
        IMXSamplePlay(handle, 100, 0, 0, 0);
      }
      // 350 ms leaves room for the 50 ms lead-in and the 100 ms window measured after the first
      // sound.
      SDL_Delay(350);
      IMXStop();
      IMXUninit();
      // The mixer's 128 volume steps round each level by at most 0.4 %;
      // the Vorbis coding of the tone adds about as much.
      EXPECT_NEAR(SteadyLevel() / full_scale_rms, volume / 100.0, 0.015);
    }
  }
}

}  // namespace
