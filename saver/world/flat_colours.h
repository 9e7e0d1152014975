#pragma once
// Mean colours of textures, for drawing a surface in one colour where its
// texture's detail cannot show (the dim reflection in the floor), which
// spares the software rasteriser a texture fetch per pixel.

#include <cstdint>
#include <unordered_map>

#include "platform/gfx/surface.h"
#include "platform/gfx/types.h"

namespace saver::world {

class FlatColours {
 public:
  // The mean of the texture's top level, remembered until its pixels
  // change; white for no texture (what an empty stage samples).
  platform::gfx::ColorValue Mean(const platform::gfx::Surface* texture);

 private:
  struct Entry {
    std::uint64_t version = 0;
    platform::gfx::ColorValue mean;
  };
  std::unordered_map<std::uint64_t, Entry> by_serial_;
};

}  // namespace saver::world
