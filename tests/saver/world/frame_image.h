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

}  // namespace saver_test
