// The three sound effects: door, shot and return, synthesised.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/audio_files.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/rng.h"

namespace assetgen {

namespace {

// One-pole low-pass filter.
struct LowPass {
  double a, y = 0;
  LowPass(double cutoff, int rate) : a(1 - std::exp(-2 * M_PI * cutoff / rate)) {}
  double operator()(double x) { return y += a * (x - y); }
};

void Normalise(std::vector<double>& s, double peak) {
  double m = 0;
  for (double v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (double& v : s) v *= peak / m;
}

// A gentle fade at both ends so no sample starts or stops with a click.
void Edges(std::vector<double>& s, int rate) {
  const std::size_t n = std::min<std::size_t>(s.size() / 2, static_cast<std::size_t>(rate / 200));
  for (std::size_t i = 0; i < n; ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(n);
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
}

// The latch clicks, the hinge groans softly while air moves, and the door
// settles with a muffled thud.
std::vector<double> DoorSound() {
  const int rate = 8000;
  std::vector<double> s(static_cast<std::size_t>(rate * 1.6));
  Rng rng(427);
  LowPass air(500, rate), click_lp(2500, rate), thud_lp(180, rate);
  double creak_phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double noise = rng.Range(-1, 1);
    double v = 0;
    // Latch: two clicks.
    for (double c : {0.0, 0.06}) {
      const double dt = t - c;
      if (dt >= 0 && dt < 0.05)
        v += click_lp(noise) * std::exp(-dt * 120) * 1.2 + std::sin(2 * M_PI * 1400 * dt) * std::exp(-dt * 90) * 0.5;
    }
    // Hinge: a slowly rising, slightly rough tone.
    if (t > 0.12 && t < 1.25) {
      const double k = (t - 0.12) / 1.13;
      const double env = std::sin(M_PI * k) * 0.35;
      const double f = 210 + 140 * k + 18 * std::sin(2 * M_PI * 7 * t);
      creak_phase += 2 * M_PI * f / rate;
      const double rough = 0.6 + 0.4 * std::sin(2 * M_PI * 43 * t);
      v += env * rough * (std::sin(creak_phase) + 0.4 * std::sin(2 * creak_phase) + 0.2 * std::sin(3 * creak_phase));
    }
    // Air moved by the leaf.
    const double swell = t < 1.3 ? std::sin(M_PI * std::min(1.0, t / 1.3)) : 0.0;
    v += air(noise) * swell * 0.9;
    // Settling thud.
    if (t > 1.3) {
      const double dt = t - 1.3;
      v += thud_lp(noise) * std::exp(-dt * 18) * 2.5 + std::sin(2 * M_PI * 70 * dt) * std::exp(-dt * 14) * 0.4;
    }
    s[i] = v;
  }
  Normalise(s, 0.85);
  Edges(s, rate);
  return s;
}

// A sharp crack, a low boom and a long echoing tail.
std::vector<double> ShotSound() {
  const int rate = 22000;
  std::vector<double> dry(static_cast<std::size_t>(rate * 1.9));
  Rng rng(428);
  LowPass crack_lp(6000, rate), boom_lp(300, rate), tail_lp(1200, rate);
  for (std::size_t i = 0; i < dry.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double noise = rng.Range(-1, 1);
    double v = crack_lp(noise) * std::exp(-t * 60) * 1.5;
    v += boom_lp(noise) * std::exp(-t * 9) * 3.0;
    v += std::sin(2 * M_PI * (90 - 40 * std::min(t, 0.3)) * t) * std::exp(-t * 12) * 0.6;
    v += tail_lp(noise) * std::exp(-t * 2.0) * 0.9 * std::min(1.0, t / 0.04);
    dry[i] = v;
  }
  // Echoes off far walls.
  std::vector<double> s = dry;
  const double taps[][2] = {{0.11, 0.45}, {0.23, 0.32}, {0.37, 0.22}, {0.55, 0.16}, {0.8, 0.12}, {1.1, 0.08}};
  for (const auto& tap : taps) {
    const auto d = static_cast<std::size_t>(tap[0] * rate);
    LowPass lp(1800, rate);
    for (std::size_t i = d; i < s.size(); ++i) s[i] += lp(dry[i - d]) * tap[1];
  }
  // Soft limiting keeps the crack from dwarfing the tail in 8 bits.
  for (double& v : s) v = std::tanh(v * 0.8);
  Normalise(s, 0.9);
  Edges(s, rate);
  return s;
}

// A short airy rise that ends on a soft chime.
std::vector<double> ReturnSound() {
  const int rate = 22050;
  std::vector<double> s(static_cast<std::size_t>(rate * 0.44));
  Rng rng(429);
  LowPass air(2500, rate);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double k = t / 0.44;
    const double f = 440 * std::pow(2.0, k * 1.0);
    phase += 2 * M_PI * f / rate;
    const double env = std::sin(M_PI * std::min(1.0, k * 1.1)) * (1 - k * 0.3);
    double v = (std::sin(phase) * 0.5 + std::sin(phase * 2.01) * 0.25 + std::sin(phase * 3.0) * 0.1) * env;
    v += air(rng.Range(-1, 1)) * env * 0.6;
    if (t > 0.2) {
      const double dt = t - 0.2;
      v += std::sin(2 * M_PI * 1318.5 * dt) * std::exp(-dt * 12) * 0.35;
    }
    s[i] = v;
  }
  Normalise(s, 0.8);
  Edges(s, rate);
  return s;
}

}  // namespace

void MakeSaverSounds(Content& out) {
  out.WriteBytes("sounds/door.wav", EncodeWav(DoorSound(), 8000, 8), "WAV PCM mono 8-bit 8000 Hz", "1.60 s");
  out.WriteBytes("sounds/shot.wav", EncodeWav(ShotSound(), 22000, 8), "WAV PCM mono 8-bit 22000 Hz", "1.90 s");
  out.WriteBytes("sounds/return.wav", EncodeWav(ReturnSound(), 22050, 16), "WAV PCM mono 16-bit 22050 Hz", "0.44 s");
}

}  // namespace assetgen
