// The saver's still pictures: the preview shown in the display settings'
// little screen and the picture of the configuration dialog.
#include "tools/assetgen/corridor_view.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/raster.h"

namespace assetgen {

void MakeSaverBitmaps(Content& out, Fonts& fonts) {
  out.WriteImage("bitmaps/preview.bmp", ImageFormat::kBmp24, CorridorView(152, 112));

  Image dialog = CorridorView(190, 180);
  FillRect(dialog, 0, 146, 190, 180, Rgb(8, 20, 12), 0.85);
  fonts.DrawCentred(dialog, Face::kSansBold, 17, "LUMORA", 95, 166, Rgb(120, 250, 150));
  fonts.DrawCentred(dialog, Face::kSans, 9, "3D corridors", 95, 177, Rgb(200, 240, 210));
  out.WriteImage("bitmaps/dialog.bmp", ImageFormat::kBmp24, dialog);
}

}  // namespace assetgen
