#pragma once
// RIFF WAVE and Ogg Vorbis encoders for synthesised sound (samples in
// -1..1, clipped on output).
#include <cstdint>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

// Mono PCM in 8 bits (unsigned, centred on 128) or 16 bits (signed).
Bytes EncodeWav(const std::vector<double>& mono, int sample_rate, int bits);
// Stereo Ogg Vorbis, variable bit rate at the given quality (-0.1..1).
// The stream serial number is fixed so the bytes repeat on every run.
Bytes EncodeOggVorbis(const std::vector<double>& left, const std::vector<double>& right,
                      int sample_rate, float quality);

}  // namespace assetgen
