// corridor-saver /p <window> under Xvfb: it draws the preview picture
// (bitmap 253) 1:1 into the top-left corner of the given window, plays no
// sound, and ends with status 0 when that window goes away.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/scrnsave/bitmap_decode.h"
#include "platform/system/system.h"

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};

Pixels Grab(Display* display, Window window, int width, int height) {
  Pixels p{width, height, {}};
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return p;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.rgb.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return p;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) {
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  }
  return worst;
}

TEST(PreviewDisplayTest, PaintsThePreviewPictureIntoTheGivenWindowAndEndsWithIt) {
  auto resource = platform::resources::FindResource("BITMAP", 253);
  ASSERT_TRUE(resource.has_value());
  auto picture = platform::scrnsave::DecodeBitmap(*resource);
  ASSERT_TRUE(picture.has_value());

  std::string folder = (std::filesystem::temp_directory_path() / "preview-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // The parent is larger than the picture, so the child's black shows
  // beside it; the parent's own white must not.
  const int width = picture->width + 40, height = picture->height + 30;
  Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0,
                                      0, WhitePixel(display, DefaultScreen(display)));
  XMapWindow(display, parent);
  XSync(display, False);

  platform::system::StartOptions start;
  start.program = CORRIDOR_SAVER_PATH;
  start.arguments = {"/p", std::to_string(parent)};
  setenv("SCREENSAVER_REGISTRY", (folder + "/registry.sqlite").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  const std::string audio = folder + "/audio.raw";
  setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
  platform::system::Process saver = platform::system::StartProcess(start);
  ASSERT_TRUE(saver.valid());

  // Wait until the picture shows (the saver needs a moment to start).
  bool shown = false;
  int worst = 255;
  Pixels grabbed;
  for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
    std::this_thread::sleep_for(100ms);
    grabbed = Grab(display, parent, width, height);
    if (grabbed.rgb.empty()) continue;
    worst = 0;
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        worst = std::max(worst, ChannelDistance(grabbed.rgb[y * width + x],
                                                picture->pixels[y * picture->width + x]));
      }
    }
    shown = worst <= 2;
  }
  EXPECT_TRUE(shown) << "largest channel difference " << worst;
  if (shown) {
    EXPECT_EQ(grabbed.rgb[(height - 1) * width + (width - 1)], 0u) << "child window not filling the parent";
    EXPECT_EQ(grabbed.rgb[5 * width + (width - 1)], 0u);
  }
  // Let a little time pass: a preview must stay silent.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(platform::system::IsProcessRunning(saver));

  XDestroyWindow(display, parent);
  XSync(display, False);
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    std::this_thread::sleep_for(100ms);
    ended = !platform::system::IsProcessRunning(saver);
  }
  if (!ended) kill(saver.pid, SIGKILL);
  EXPECT_TRUE(ended) << "the preview did not end with its window";
  EXPECT_EQ(platform::system::WaitForProcess(saver), 0);
  XCloseDisplay(display);

  std::ifstream in(audio, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t loud = 0;
  for (char b : bytes) loud += b != 0;
  EXPECT_EQ(loud, 0u) << "the preview made sound (" << bytes.size() << " bytes of output)";
  std::filesystem::remove_all(folder);
}

}  // namespace
