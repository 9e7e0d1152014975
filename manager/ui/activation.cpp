#include "manager/ui/activation.h"

#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>

namespace manager::ui {

// Scales the picture by the smaller of the width and height ratios: 800 by 600 into a 200 by 200
// box uses 0.25 and gives 200 by 150.
wxBitmap FittedPicture(const std::string& path, wxSize box) {
  wxLogNull quiet;  // a broken picture leaves its area empty, without a box
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(path)) || image.GetWidth() <= 0 || image.GetHeight() <= 0) return {};
  double scale = std::min(double(box.x) / image.GetWidth(), double(box.y) / image.GetHeight());
  // Each side is kept at least one pixel.
  image.Rescale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                wxIMAGE_QUALITY_BILINEAR);
  return wxBitmap(image);
}

}  // namespace manager::ui
