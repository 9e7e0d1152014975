/*
 * Value noise hashes a random value at each integer lattice point, blends the four around a point
 * with smoothstep weights and can wrap the lattice; Fbm sums several octaves of it.
 */
#include "tools/assetgen/noise.h"

#include <cmath>

#include "tools/assetgen/rng.h"

namespace assetgen {

namespace {
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }
// Brings a lattice coordinate into [0, period) even when it is negative: with period 4, -1 % 4
// gives -1, which becomes 3. A period of 0 or less leaves it unwrapped.
std::int64_t Wrap(std::int64_t v, int period) {
  if (period <= 0) return v;
  std::int64_t m = v % period;
  return m < 0 ? m + period : m;
}
}  // namespace

double ValueNoise(double x, double y, std::uint64_t seed, int period) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  auto at = [&](std::int64_t cx, std::int64_t cy) {
    return HashUnit(Wrap(cx, period), Wrap(cy, period), seed);
  };
  const double a = at(ix, iy), b = at(ix + 1, iy);
  const double c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

double Fbm(double x, double y, std::uint64_t seed, int octaves, double gain, int period) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(x, y, seed + static_cast<std::uint64_t>(o) * 101, period);
    norm += amp;
    amp *= gain;
    x *= 2;
    y *= 2;
    // Doubling the period along with the frequency makes every octave wrap over the same span of
    // input, so the sum tiles too.
    if (period > 0) period *= 2;
  }
  return sum / norm;
}

}  // namespace assetgen
