#pragma once
// A scene's own random numbers, so that two scenes in one process never
// draw from each other's sequence. The generator is the C library's
// additive-feedback one (glibc's rand: 31 words, taps 3 and 31), so a seed
// gives the same walk, worlds and effects as the library's rand with that
// seed did. Values are read as 15 bits (0..32767), so r = value / 32767
// always lies in 0..1.

#include <array>
#include <cstdint>

namespace saver::world {

class SceneRandom {
 public:
  explicit SceneRandom(unsigned seed = 1) { Seed(seed); }

  void Seed(unsigned seed);
  // 0..32767.
  int Next();
  // Uniform in 0..1, both ends included.
  float Unit();
  // The integer part of r * n, limited to n - 1 (0 when n <= 0).
  int Below(int n);

 private:
  // The 31-bit output of one step of the feedback register.
  std::int32_t Step();

  std::array<std::int32_t, 31> state_{};
  std::size_t front_ = 3, rear_ = 0;
};

}  // namespace saver::world
