#pragma once
// Rendered frames as RGBA bytes, and their PNG files, for the display tests
// that compare pictures with references.

#include <cstdint>
#include <string>
#include <vector>

namespace saver_test {

struct Frame {
  std::vector<std::uint8_t> rgba;  // top row first
  std::uint32_t width = 0, height = 0;
};

bool SavePng(const Frame& f, const std::string& path);
// Empty when the file cannot be read.
Frame LoadPng(const std::string& path);

// How far a frame is from a reference of the same size: the mean over all
// pixels of the largest channel difference, and the share of pixels whose
// largest difference exceeds 24. Software rendering is deterministic, so
// references allow small differences between Mesa versions, not a changed
// picture.
struct FrameDifference {
  double mean = 0;
  double differing_share = 0;
};
FrameDifference CompareFrames(const Frame& frame, const Frame& reference);

}  // namespace saver_test
