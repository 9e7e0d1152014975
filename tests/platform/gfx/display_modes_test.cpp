// The offered mode list: common sizes up to the desktop, plus the desktop.
#include "platform/gfx/display_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace platform::gfx;

std::vector<std::string> Names(const std::vector<SurfaceDesc>& modes) {
  std::vector<std::string> out;
  for (const auto& m : modes)
    out.push_back(std::to_string(m.width) + "x" + std::to_string(m.height) + "x" +
                  std::to_string(m.format.bit_count));
  return out;
}

TEST(DisplayModes, UpToTheDesktopInSixteenAndThirtyTwoBits) {
  EXPECT_EQ(Names(StandardDisplayModes(1024, 768, 60)),
            (std::vector<std::string>{"640x480x16", "640x480x32", "800x600x16", "800x600x32",
                                      "1024x768x16", "1024x768x32"}));
  // An unusual desktop (a --window size) is offered after the common sizes.
  EXPECT_EQ(Names(StandardDisplayModes(900, 700, 0)),
            (std::vector<std::string>{"640x480x16", "640x480x32", "800x600x16", "800x600x32",
                                      "900x700x16", "900x700x32"}));
  // Smaller than every common size: only the desktop.
  EXPECT_EQ(Names(StandardDisplayModes(320, 240, 0)),
            (std::vector<std::string>{"320x240x16", "320x240x32"}));
  const SurfaceDesc m = MakeDisplayMode(800, 600, 16, 75);
  EXPECT_EQ(m.format, FormatR5G6B5());
  EXPECT_EQ(m.refresh_rate, 75u);
}

}  // namespace
