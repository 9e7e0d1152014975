/*
 * Preview mode: loads the manager's bitmap resource, decodes it and hands it to the platform's
 * picture window inside the given parent. A failure to create that window becomes a message box
 * and exit status 1.
 */
#include "manager/core/preview_window.h"

#include <optional>

#include "manager/core/dib_image.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "platform/x11preview/picture_window.h"

namespace manager {
namespace {

constexpr std::int64_t kPreviewBitmap = 183;

std::optional<RgbImage> PreviewPicture() {
  auto bytes = platform::resources::FindResource(platform::resources::kBitmap, kPreviewBitmap);
  if (!bytes) return std::nullopt;
  return DecodeBitmap(*bytes);
}

}  // namespace

int RunPreviewWindow(unsigned long parent_window) {
  namespace x11 = platform::x11preview;
  std::optional<RgbImage> image = PreviewPicture();
  x11::Picture picture;
  // A missing or undecodable resource still opens the window, only black, because a null picture
  // is passed on.
  if (image) picture = {image->width, image->height, image->pixels};
  x11::PictureWindowResult result =
      x11::ShowPictureInWindow(parent_window, image ? &picture : nullptr, "Screensaver Manager");
  if (result == x11::PictureWindowResult::CannotCreate) {
    platform::system::MessageBox("Cannot create window!", "ERROR", platform::system::MB_OK);
    return 1;
  }
  return 0;
}

}  // namespace manager
