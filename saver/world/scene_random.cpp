#include "saver/world/scene_random.h"

namespace saver::world {

void SceneRandom::Seed(unsigned seed) {
  // The register is filled by the Park-Miller generator from the seed
  // (Schrage's method keeps the products in range), then run 310 steps so
  // that the seed's traces are mixed out.
  std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1u : seed);
  state_[0] = word;
  for (std::size_t i = 1; i < state_.size(); ++i) {
    const long hi = word / 127773;
    const long lo = word % 127773;
    long next = 16807 * lo - 2836 * hi;
    if (next < 0) next += 2147483647;
    word = static_cast<std::int32_t>(next);
    state_[i] = word;
  }
  front_ = 3;
  rear_ = 0;
  for (int i = 0; i < 310; ++i) Step();
}

std::int32_t SceneRandom::Step() {
  // Unsigned sums wrap as the register's words are meant to.
  const std::uint32_t sum =
      static_cast<std::uint32_t>(state_[front_]) + static_cast<std::uint32_t>(state_[rear_]);
  state_[front_] = static_cast<std::int32_t>(sum);
  front_ = (front_ + 1) % state_.size();
  rear_ = (rear_ + 1) % state_.size();
  return static_cast<std::int32_t>(sum >> 1);
}

int SceneRandom::Next() {
  // Keep the top 15 of the 31 bits so the spread stays even.
  return static_cast<int>(Step() >> 16);
}

float SceneRandom::Unit() { return static_cast<float>(Next()) / 32767.0f; }

int SceneRandom::Below(int n) {
  if (n <= 0) return 0;
  const int pick = static_cast<int>(Unit() * static_cast<float>(n));
  return pick < n ? pick : n - 1;
}

}  // namespace saver::world
