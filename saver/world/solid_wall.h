#pragma once
// A wall panel's corridor face drawn whole, over its door opening too, for
// segments whose door is shut: the closed leaf in front of it covers the
// opening's place, so one quad stands in for the panel's faces around the
// opening, its reveals and its back, which the software rasteriser would
// otherwise cut into many thin slivers down the corridor.

#include <optional>

#include "saver/engine/model.h"

namespace saver::world {

// The model's face towards -z (the corridor side of a panel or leaf placed
// as the corridor places them): its z at the model's -x end, the face that
// spans the model's whole width there.
float CorridorFaceZ(const engine::Model& model);

// A copy of the panel whose one group is a quad at local depth face_z over
// the x and y extent of the panel's -z face, textured and wound as that
// face is, and reaching overlap further at both x ends (so neighbouring
// panels' quads meet without a crack). Empty when the panel has no such
// face or its texture is not laid on it linearly.
std::optional<engine::Model> SolidPanelFace(const engine::Model& panel, float face_z,
                                            float overlap);

}  // namespace saver::world
