#pragma once
// A small flat-shaded picture of a model (z-buffered, lit from the upper
// left), so the contact sheet shows each model's shape.
#include <vector>

#include "tools/assetgen/image.h"
#include "tools/assetgen/mesh.h"

namespace assetgen {

// yaw and pitch in degrees turn the model before it is drawn; colours are
// per group (the last one repeats).
Image PreviewMesh(const Mesh& mesh, double yaw, double pitch, int size,
                  const std::vector<Colour>& group_colours);
// The same with a texture per group (null: the group's plain colour),
// sampled at each pixel's s/t so the mapping can be checked by eye.
Image PreviewMesh(const Mesh& mesh, double yaw, double pitch, int size,
                  const std::vector<Colour>& group_colours, const std::vector<const Image*>& textures);

}  // namespace assetgen
