#include "saver/world/scene_random.h"

#include <cstdlib>

namespace saver::world {

void SeedSceneRandom(unsigned seed) { std::srand(seed); }

int SceneRand() {
  // glibc's rand gives 31 bits; keep the top 15 so the spread stays even.
  constexpr long kBuckets = 32768;
  return static_cast<int>(static_cast<long>(std::rand()) / (static_cast<long>(RAND_MAX) / kBuckets + 1));
}

float Random01() { return static_cast<float>(SceneRand()) / 32767.0f; }

int PickBelow(int n) {
  if (n <= 0) return 0;
  const int pick = static_cast<int>(Random01() * static_cast<float>(n));
  return pick < n ? pick : n - 1;
}

}  // namespace saver::world
