#pragma once
// Smooth value noise and fractal sums of it. A non-zero period makes the
// field wrap, which is how the floor and other repeating textures tile.
#include <cstdint>

namespace assetgen {

// Value noise in [0, 1) at (x, y); lattice cells of size 1. With period > 0
// the lattice wraps every `period` cells in both directions.
double ValueNoise(double x, double y, std::uint64_t seed, int period = 0);

// Sum of `octaves` layers of value noise, each twice the frequency and
// `gain` times the amplitude of the previous; normalised to [0, 1).
double Fbm(double x, double y, std::uint64_t seed, int octaves, double gain = 0.5,
           int period = 0);

}  // namespace assetgen
