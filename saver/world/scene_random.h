#pragma once
// The scene's random numbers: the C library's rand, seeded once, read as 15
// bits (0..32767) whatever RAND_MAX the library has, so r = value / 32767
// always lies in 0..1.

namespace saver::world {

void SeedSceneRandom(unsigned seed);
// 0..32767.
int SceneRand();
// Uniform in 0..1, both ends included.
float Random01();
// The integer part of r * n, limited to n - 1 (0 when n <= 0).
int PickBelow(int n);

}  // namespace saver::world
