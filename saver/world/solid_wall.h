#pragma once
// Flat stand-ins for the corridor's models where a door is shut. A wall
// panel's corridor face is drawn whole, over its door opening too: the
// closed leaf in front of it covers the opening's place, so one quad
// stands in for the panel's faces around the opening, its reveals and its
// back, which the software rasteriser would otherwise cut into many thin
// slivers down the corridor. The shut leaf in front shows only the face
// its casing (painted on the wall) leaves in view, and its handle.

#include <optional>

#include "saver/engine/model.h"

namespace saver::world {

// The model's face towards -z (minus_z) or +z: its z at the model's -x
// end, the face that spans the model's whole width there (the corridor
// side of a panel or leaf placed as the corridor places them).
float CorridorFaceZ(const engine::Model& model, bool minus_z = true);

// A copy of the panel whose one group is a quad at local depth face_z over
// the x and y extent of the panel's -z face, textured and wound as that
// face is, and reaching overlap further at both x ends (so neighbouring
// panels' quads meet without a crack). Empty when the panel has no such
// face or its texture is not laid on it linearly.
std::optional<engine::Model> SolidPanelFace(const engine::Model& panel, float face_z,
                                            float overlap);

// A copy of a door leaf as a shut door shows it on its -z (minus_z) or +z
// side: the leaf's face there cut to |x| <= half_width and y <= top,
// textured and wound as that face, with what of the leaf's other groups
// (the handle) stands on that side, or none of them without details.
// Empty as for SolidPanelFace.
std::optional<engine::Model> ShutLeaf(const engine::Model& leaf, bool minus_z, float half_width,
                                      float top, bool details = true);

}  // namespace saver::world
