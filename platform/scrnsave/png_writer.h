#pragma once
// Writing RGBA frames as PNG files (capture runs).

#include <cstdint>
#include <string>

namespace platform::scrnsave {

// rgba: width * height * 4 bytes, top row first. Written as 8-bit RGB
// (alpha dropped: frames are opaque). False on any I/O or encoder failure.
bool WritePng(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace platform::scrnsave
