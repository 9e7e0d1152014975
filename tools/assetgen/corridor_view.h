#pragma once
// A painted view down the bright corridor, used for the saver's preview
// and dialog pictures and the manager's screenshots.
#include "tools/assetgen/image.h"

namespace assetgen {

Image CorridorView(int width, int height);

}  // namespace assetgen
