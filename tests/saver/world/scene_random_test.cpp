// A scene's generator gives what the C library's rand gave for the same
// seed, so seeds written down for pictures and runs keep their meaning.
#include <gtest/gtest.h>

#include <cstdlib>

#include "saver/world/scene_random.h"

namespace {

TEST(SceneRandom, FollowsTheLibrarysSequenceForEverySeed) {
  for (unsigned seed : {0u, 1u, 7u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    std::srand(seed);
    saver::world::SceneRandom random(seed);
    for (int i = 0; i < 2000; ++i) {
      const int expected = static_cast<int>(std::rand() / (RAND_MAX / 32768 + 1));
      ASSERT_EQ(random.Next(), expected) << "seed " << seed << " draw " << i;
    }
  }
  // Reseeding starts the sequence again.
  saver::world::SceneRandom random(42);
  const int first = random.Next();
  random.Next();
  random.Seed(42);
  EXPECT_EQ(random.Next(), first);
}

}  // namespace
