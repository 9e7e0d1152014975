// The manager's embedded pictures and icons, and the files of its install
// folder, decoded and checked for the sizes and formats the manager expects.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/resources/resources.h"

namespace {

// What the tests need from a picture: its format and size, its bit depth as stored, and whether
// any pixel is fully transparent or fully opaque.
struct Info {
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
  unsigned width = 0, height = 0, bpp = 0;
  bool some_transparent = false, some_opaque = false;
};

// If the bytes are not recognised, the format stays FIF_UNKNOWN; if loading fails, the size stays
// zero, and the checks fail either way.
Info Decode(const std::uint8_t* data, std::size_t size) {
  Info info;
  FIMEMORY* mem = FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
  info.format = FreeImage_GetFileTypeFromMemory(mem, 0);
  FIBITMAP* bmp = info.format == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(info.format, mem, 0);
  if (bmp) {
    info.width = FreeImage_GetWidth(bmp);
    info.height = FreeImage_GetHeight(bmp);
    info.bpp = FreeImage_GetBPP(bmp);
    // Converting to 32 bits gives every source, palette or not, an alpha byte to inspect; bpp was
    // read beforehand, so it reports the stored depth.
    FIBITMAP* rgba = FreeImage_ConvertTo32Bits(bmp);
    for (unsigned y = 0; y < info.height; ++y)
      for (unsigned x = 0; x < info.width; ++x) {
        RGBQUAD q;
        FreeImage_GetPixelColor(rgba, x, y, &q);
        // Pixels that are only partly transparent count as neither.
        info.some_transparent |= q.rgbReserved == 0;
        info.some_opaque |= q.rgbReserved == 255;
      }
    // The converted copy is a separate bitmap, so it is released on its own.
    FreeImage_Unload(rgba);
    FreeImage_Unload(bmp);
  }
  FreeImage_CloseMemory(mem);
  return info;
}

// A missing file yields an empty string, which the tests assert against.
std::string ReadInstallFile(const std::string& rel) {
  std::ifstream in(std::string(MANAGER_INSTALL_DIR) + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ManagerContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FreeImage_Initialise(FALSE); }
  static void TearDownTestSuite() { FreeImage_DeInitialise(); }
};

TEST_F(ManagerContent, PreviewPictureIsA152x112Bitmap) {
  const auto r = platform::resources::FindResource("BITMAP", 183);
  ASSERT_TRUE(r);
  const Info i = Decode(r->data(), r->size());
  EXPECT_EQ(i.format, FIF_BMP);
  EXPECT_EQ(i.width, 152u);
  EXPECT_EQ(i.height, 112u);
  EXPECT_EQ(i.bpp, 24u);
}

TEST_F(ManagerContent, IconsArePngsWithTransparentEdges) {
  // Each icon must be a square 32-bit PNG at least 32 pixels wide, with both fully clear and fully
  // opaque pixels.
  for (std::int64_t id : {100, 176, 178, 172, 171, 175, 186, 167, 168}) {
    SCOPED_TRACE(id);
    const auto r = platform::resources::FindResource("ICON", id);
    ASSERT_TRUE(r);
    const Info i = Decode(r->data(), r->size());
    EXPECT_EQ(i.format, FIF_PNG);
    EXPECT_EQ(i.bpp, 32u);
    EXPECT_EQ(i.width, i.height);
    EXPECT_GE(i.width, 32u);
    EXPECT_TRUE(i.some_transparent);
    EXPECT_TRUE(i.some_opaque);
  }
}

TEST_F(ManagerContent, InstallFolderPicturesDecode) {
  struct Case {
    const char* file;
    FREE_IMAGE_FORMAT format;
  };
  for (const Case& s : {Case{"Img/tick.gif", FIF_GIF}, {"Img/new.jpg", FIF_JPEG},
                        {"Img/default.jpg", FIF_JPEG}, {"Screenshots/default.jpg", FIF_JPEG}}) {
    SCOPED_TRACE(s.file);
    const std::string bytes = ReadInstallFile(s.file);
    ASSERT_FALSE(bytes.empty());
    const Info i = Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(i.format, s.format);
    EXPECT_GT(i.width, 0u);
  }
  // The tick stands left of 28-pixel heading lines on a white page: small,
  // with a transparent background.
  const std::string tick = ReadInstallFile("Img/tick.gif");
  const Info t = Decode(reinterpret_cast<const std::uint8_t*>(tick.data()), tick.size());
  EXPECT_LE(t.height, 28u);
  EXPECT_TRUE(t.some_transparent);
}

TEST_F(ManagerContent, HelpPageDescribesEveryPage) {
  const std::string html = ReadInstallFile("Help/help.html");
  ASSERT_FALSE(html.empty());
  // rfind from position 0 can match only at the start, so this checks that the page begins with
  // the doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("</html>"), std::string::npos);
  // The topics are searched in the raw HTML, so the ampersand is given in its escaped form.
  for (const char* topic : {"My Screensavers", "More Screensavers", "News &amp; Polls", "Contact Us",
                            "Web Update", "Currently Showing", "Currently Disabled", "Preview",
                            "Configure", "Apply"})
    EXPECT_NE(html.find(topic), std::string::npos) << topic;
}

}  // namespace
