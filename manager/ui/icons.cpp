/*
 * Loads icons embedded as PNG resources and scales them to square bitmaps, kept in memory for each
 * pair of id and size.
 */
#include "manager/ui/icons.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <map>
#include <utility>

#include "platform/resources/resources.h"

namespace manager::ui {

wxBitmap IconBitmap(int id, int size) {
  static std::map<std::pair<int, int>, wxBitmap> cache;
  auto key = std::make_pair(id, size);
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  wxBitmap bitmap;
  if (auto bytes = platform::resources::FindResource(platform::resources::kIcon, id)) {
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    wxImage image;
    if (image.LoadFile(stream, wxBITMAP_TYPE_PNG)) {
      // Only the width is compared; a mismatch rescales the image to size×size.
      if (image.GetWidth() != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
      bitmap = wxBitmap(image);
    }
  }
  // Failures are cached too, as empty bitmaps, so a missing or unreadable icon is looked up only
  // once.
  cache[key] = bitmap;
  return bitmap;
}

}  // namespace manager::ui
