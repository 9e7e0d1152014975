// Capture frames written as PNG read back unchanged.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scrnsave/png_writer.h"

namespace {

TEST(PngWriterTest, WritesRgbThatReadsBack) {
  // mkdtemp replaces the XXXXXX in place, so the folder string then holds the name of the folder
  // it created.
  std::string folder = (std::filesystem::temp_directory_path() / "png-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/frame-0000.png";
  const int w = 3, h = 2;
  std::vector<std::uint8_t> rgba;
  // Pixel i gets red i*40 (at most 200), green 255 - i, blue i and full alpha. With full alpha,
  // reading back as RGBA matches the input byte for byte.
  for (int i = 0; i < w * h; ++i) {
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i), 255});
  }
  ASSERT_TRUE(platform::scrnsave::WritePng(path, rgba.data(), w, h));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Asking libpng for RGBA makes it convert whatever channel layout was written, adding opaque
  // alpha where the file has none.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows of width * 4 bytes.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(back, rgba);

  // WritePng does not create missing folders, and it refuses a null pixel pointer.
  EXPECT_FALSE(platform::scrnsave::WritePng(folder + "/missing/x.png", rgba.data(), w, h));
  EXPECT_FALSE(platform::scrnsave::WritePng(path, nullptr, w, h));
  std::filesystem::remove_all(folder);
}

}  // namespace
