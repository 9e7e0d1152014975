// The background music: a calm ambient piece in B minor, 20 bars at 72
// beats a minute (about 67 s). Every note is written into a circular
// buffer, and the echo and reverb run twice around it, so the end flows
// into the start and the piece loops without a seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/assetgen/audio_files.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/rng.h"

namespace assetgen {

namespace {

constexpr int kRate = 44100;
constexpr double kBeat = 60.0 / 72.0;
constexpr int kBars = 20;

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A band-limited soft saw: partials 1..10 falling off faster than 1/n.
class Table {
 public:
  explicit Table(int partials, double rolloff) : v_(kSize + 1) {
    for (int i = 0; i <= kSize; ++i) {
      double s = 0;
      for (int p = 1; p <= partials; ++p)
        s += std::sin(2 * M_PI * p * i / kSize) / std::pow(p, rolloff);
      v_[static_cast<std::size_t>(i)] = s;
    }
    double m = 0;
    for (double x : v_) m = std::max(m, std::fabs(x));
    for (double& x : v_) x /= m;
  }
  double operator()(double phase) const {  // phase in cycles
    const double p = (phase - std::floor(phase)) * kSize;
    const auto i = static_cast<std::size_t>(p);
    return v_[i] + (v_[i + 1] - v_[i]) * (p - static_cast<double>(i));
  }

 private:
  static constexpr int kSize = 4096;
  std::vector<double> v_;
};

struct Track {
  std::vector<double> l, r;
  explicit Track(std::size_t n) : l(n), r(n) {}
  void Add(std::size_t i, double vl, double vr) {
    const std::size_t k = i % l.size();
    l[k] += vl;
    r[k] += vr;
  }
};

// Chords: root and voicing (MIDI notes) for each bar.
struct Chord {
  int bass;
  std::array<int, 4> pad;
};

const Chord kBm{35, {59, 62, 66, 69}}, kG{31, {59, 62, 67, 71}}, kD{38, {57, 62, 66, 69}},
    kA{33, {57, 61, 64, 69}}, kEm{40, {59, 64, 67, 71}}, kFsm{42, {57, 61, 66, 69}};

std::array<Chord, kBars> Progression() {
  return {kBm, kG, kD, kA, kBm, kG, kEm, kFsm, kBm, kG, kD, kA,
          kEm, kG, kD, kA, kBm, kG, kEm, kFsm};
}

void Pad(Track& t, const Table& wave, double start, double length, int note, double gain,
         double pan) {
  const double attack = 1.6, release = 2.4;
  const auto n0 = static_cast<std::size_t>(start * kRate);
  const auto n = static_cast<std::size_t>((length + release) * kRate);
  const double f = MidiHz(note);
  const double detune[3] = {-0.11, 0.0, 0.12};  // in semitone hundredths × 10
  for (std::size_t i = 0; i < n; ++i) {
    const double time = static_cast<double>(i) / kRate;
    double env = std::min(1.0, time / attack);
    if (time > length) env *= std::exp(-(time - length) / (release / 3));
    env = env * env * (3 - 2 * env);
    double vl = 0, vr = 0;
    for (int d = 0; d < 3; ++d) {
      const double fd = f * std::pow(2.0, detune[d] / 12.0);
      const double s = wave(fd * time + d * 0.31);
      vl += s * (d == 0 ? 0.5 : d == 1 ? 0.35 : 0.15);
      vr += s * (d == 2 ? 0.5 : d == 1 ? 0.35 : 0.15);
    }
    // Slow breathing of the pad's brightness.
    const double breath = 0.85 + 0.15 * std::sin(2 * M_PI * time / 7.0 + note);
    const double g = gain * env * breath;
    t.Add(n0 + i, vl * g * (1 - pan * 0.5), vr * g * (1 + pan * 0.5));
  }
}

void Bass(Track& t, double start, double length, int note, double gain) {
  const auto n0 = static_cast<std::size_t>(start * kRate);
  const auto n = static_cast<std::size_t>((length + 0.8) * kRate);
  const double f = MidiHz(note);
  for (std::size_t i = 0; i < n; ++i) {
    const double time = static_cast<double>(i) / kRate;
    double env = std::min(1.0, time / 0.08) * std::exp(-time * 0.5);
    if (time > length) env *= std::exp(-(time - length) * 6);
    const double s = std::sin(2 * M_PI * f * time) + 0.25 * std::sin(4 * M_PI * f * time);
    t.Add(n0 + i, s * env * gain, s * env * gain);
  }
}

// A soft FM bell.
void Bell(Track& t, double start, int note, double gain, double pan) {
  const auto n0 = static_cast<std::size_t>(start * kRate);
  const auto n = static_cast<std::size_t>(3.0 * kRate);
  const double f = MidiHz(note);
  for (std::size_t i = 0; i < n; ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, time / 0.004) * std::exp(-time * 1.6);
    const double index = 1.8 * std::exp(-time * 3.0);
    const double s = std::sin(2 * M_PI * f * time + index * std::sin(2 * M_PI * f * 3.5 * time));
    t.Add(n0 + i, s * env * gain * (1 - pan), s * env * gain * (1 + pan));
  }
}

// A slow sine lead with vibrato.
void Lead(Track& t, double start, double length, int note, double gain) {
  const auto n0 = static_cast<std::size_t>(start * kRate);
  const auto n = static_cast<std::size_t>((length + 1.0) * kRate);
  const double f = MidiHz(note);
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double time = static_cast<double>(i) / kRate;
    double env = std::min(1.0, time / 0.25);
    if (time > length) env *= std::exp(-(time - length) * 4);
    const double vib = 1 + 0.004 * std::sin(2 * M_PI * 5 * time) * std::min(1.0, time / 0.8);
    phase += 2 * M_PI * f * vib / kRate;
    const double s = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.06 * std::sin(3 * phase);
    t.Add(n0 + i, s * env * gain * 0.9, s * env * gain * 1.1);
  }
}

// Feedback echo (ping-pong) run twice around the loop, keeping the second
// pass so the echoes of the last bars land on the first ones.
void PingPong(Track& t, double delay_s, double feedback, double mix) {
  const std::size_t n = t.l.size();
  const auto d = static_cast<std::size_t>(delay_s * kRate);
  std::vector<double> el(n), er(n);
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + n - d) % n;
      el[i] = t.r[j] * mix + er[j] * feedback;
      er[i] = t.l[j] * mix + el[j] * feedback;
    }
  for (std::size_t i = 0; i < n; ++i) {
    t.l[i] += el[i];
    t.r[i] += er[i];
  }
}

// A small reverb of parallel damped combs, also run twice around the loop.
void Reverb(Track& t, double mix) {
  const std::size_t n = t.l.size();
  const int delays[2][4] = {{1557, 1617, 1491, 1422}, {1277, 1356, 1188, 1116}};
  std::vector<double> outl(n), outr(n);
  for (int ch = 0; ch < 2; ++ch) {
    const std::vector<double>& in = ch ? t.r : t.l;
    std::vector<double>& out = ch ? outr : outl;
    for (int c = 0; c < 4; ++c) {
      const auto d = static_cast<std::size_t>(delays[ch][c] * 3);
      std::vector<double> buf(n);
      double damp = 0;
      for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
          const double prev = buf[(i + n - d) % n];
          damp += 0.35 * (prev - damp);
          buf[i] = in[i] + damp * 0.84;
        }
      for (std::size_t i = 0; i < n; ++i) out[i] += buf[(i + n - d) % n] * 0.25;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    t.l[i] += outl[i] * mix;
    t.r[i] += outr[i] * mix;
  }
}

}  // namespace

void MakeMusic(Content& out) {
  const double bar = 4 * kBeat;
  const auto total = static_cast<std::size_t>(kBars * bar * kRate);
  Track pads(total), bells(total), low(total);
  const Table pad_wave(10, 1.6);
  const auto chords = Progression();
  Rng rng(430);

  for (int b = 0; b < kBars; ++b) {
    const double t0 = b * bar;
    const Chord& c = chords[static_cast<std::size_t>(b)];
    for (std::size_t v = 0; v < 4; ++v)
      Pad(pads, pad_wave, t0, bar, c.pad[v], 0.09, (static_cast<double>(v) - 1.5) * 0.4);
    Bass(low, t0, 2.5 * kBeat, c.bass, 0.22);
    Bass(low, t0 + 3 * kBeat, 0.9 * kBeat, c.bass + 7, 0.12);
    // Bells: an arpeggio of the chord in eighths, some notes left out.
    for (int e = 0; e < 8; ++e) {
      if (b < 2 && e < 4) continue;  // a quiet opening
      if (!rng.Chance(b % 4 == 3 ? 0.45 : 0.7)) continue;
      const int note = c.pad[static_cast<std::size_t>((e * 3 + b) % 4)] + 12;
      const double pan = ((e % 2) ? 0.45 : -0.45) * rng.Range(0.5, 1.0);
      Bell(bells, t0 + e * kBeat / 2, note, 0.07 * rng.Range(0.7, 1.0), pan);
    }
  }
  // A simple melody over the middle bars, in the B minor pentatonic.
  const int melody[][3] = {  // bar, start beat, note; length two beats
      {8, 0, 78}, {8, 2, 76}, {9, 0, 74}, {9, 2, 71}, {10, 0, 73}, {10, 2, 74},
      {11, 0, 76}, {12, 0, 74}, {12, 2, 71}, {13, 0, 69}, {13, 2, 71}, {14, 0, 66},
      {15, 0, 69}};
  for (const auto& m : melody)
    Lead(low, m[0] * bar + m[1] * kBeat, 1.8 * kBeat, m[2], 0.06);

  PingPong(bells, 0.75 * kBeat, 0.45, 0.6);
  Track mix(total);
  for (std::size_t i = 0; i < total; ++i) {
    mix.l[i] = pads.l[i] + bells.l[i] + low.l[i];
    mix.r[i] = pads.r[i] + bells.r[i] + low.r[i];
  }
  Reverb(mix, 0.35);
  double peak = 0;
  for (std::size_t i = 0; i < total; ++i)
    peak = std::max({peak, std::fabs(mix.l[i]), std::fabs(mix.r[i])});
  for (std::size_t i = 0; i < total; ++i) {
    mix.l[i] *= 0.8 / peak;
    mix.r[i] *= 0.8 / peak;
  }
  char size[32];
  std::snprintf(size, sizeof size, "%.1f s", static_cast<double>(total) / kRate);
  out.WriteBytes("sounds/music.ogg", EncodeOggVorbis(mix.l, mix.r, kRate, 0.45f),
                 "Ogg Vorbis stereo 44100 Hz", size);
}

}  // namespace assetgen
