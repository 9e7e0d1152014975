/*
 * Turns generated sound into file bytes: mono PCM as a RIFF WAVE, and stereo as Ogg Vorbis through
 * libvorbis and libogg. The WAVE writer builds its 44-byte header by hand with little-endian
 * helpers, then appends the samples. The Vorbis writer sets up the encoder and sends its three
 * header packets onto pages of their own. It then feeds the audio in chunks and drains the encoded
 * packets into Ogg pages until it has marked the end of stream.
 */
#include "tools/assetgen/audio_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {

namespace {
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Low half first, so 0x12345678 is written as 78 56 34 12.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

Bytes EncodeWav(const std::vector<double>& mono, int sample_rate, int bits) {
  const std::uint32_t bytes_per_sample = static_cast<std::uint32_t>(bits / 8);
  const auto data_size = static_cast<std::uint32_t>(mono.size()) * bytes_per_sample;
  Bytes b;
  PutTag(b, "RIFF");
  // The RIFF size counts everything after its own field: 36 header bytes, the data, and one pad
  // byte when the data size is odd.
  Put32(b, 36 + data_size + (data_size & 1));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, static_cast<std::uint32_t>(sample_rate));
  Put32(b, static_cast<std::uint32_t>(sample_rate) * bytes_per_sample);
  Put16(b, bytes_per_sample);
  Put16(b, static_cast<unsigned>(bits));
  PutTag(b, "data");
  Put32(b, data_size);
  for (double s : mono) {
    s = std::clamp(s, -1.0, 1.0);
    if (bits == 8) {
      // 8-bit WAVE samples are unsigned around 128, so -1 maps to 1, 0 maps to 128 and 1 maps to
      // 255.
      b.push_back(static_cast<std::uint8_t>(std::lround(128 + s * 127)));
    } else {
      const auto v = static_cast<std::int16_t>(std::lround(s * 32767));
      Put16(b, static_cast<std::uint16_t>(v));
    }
  }
  if (data_size & 1) b.push_back(0);
  return b;
}

Bytes EncodeOggVorbis(const std::vector<double>& left, const std::vector<double>& right,
                      int sample_rate, float quality) {
  Bytes out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // If the encoder rejects the channel count, rate or quality, empty bytes are returned.
  if (vorbis_encode_init_vbr(&vi, 2, sample_rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Lumora Corridors");
  vorbis_comment_add_tag(&vc, "ARTIST", "Tarnel Works");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4C756D6F);  // fixed serial: same bytes every run
  ogg_page og;
  ogg_packet op;
  auto flush_pages = [&](bool force) {
    while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.insert(out.end(), og.header, og.header + og.header_len);
      out.insert(out.end(), og.body, og.body + og.body_len);
    }
  };

  ogg_packet header, header_comm, header_code;
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  // The forced flush puts the headers on pages of their own, so the audio starts on a fresh page.
  flush_pages(true);

  // The shorter channel sets the length; for empty input the first pass marks the end of stream at
  // once.
  const std::size_t total = std::min(left.size(), right.size());
  const std::size_t chunk = 4096;
  for (std::size_t pos = 0;; pos += chunk) {
    const std::size_t n = pos < total ? std::min(chunk, total - pos) : 0;
    // Writing 0 samples marks the end of stream; the blocks below are still drained before the
    // loop breaks.
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i) {
        buf[0][i] = static_cast<float>(std::clamp(left[pos + i], -1.0, 1.0));
        buf[1][i] = static_cast<float>(std::clamp(right[pos + i], -1.0, 1.0));
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flush_pages(false);
      }
    }
    if (n == 0) break;
  }
  // pageout returns only full pages, so this forced flush writes the last partial one.
  flush_pages(true);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace assetgen
