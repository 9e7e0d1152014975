#pragma once
// Where the agent's body parts sit in its body texture (shared by the
// texture painter and the model builder).
#include "tools/assetgen/mesh.h"

namespace assetgen::agent {

inline constexpr UvRect kJacketFront{0.0, 0.0, 0.5, 0.5};  // lapels, shirt and tie
inline constexpr UvRect kJacket{0.5, 0.0, 1.0, 0.5};
inline constexpr UvRect kTrousers{0.0, 0.5, 0.5, 1.0};
inline constexpr UvRect kShoes{0.5, 0.5, 0.75, 0.75};
inline constexpr UvRect kSkin{0.75, 0.5, 1.0, 0.75};
inline constexpr UvRect kShirt{0.5, 0.75, 1.0, 1.0};

}  // namespace assetgen::agent
