#pragma once
// A scene built the way the program builds it, with a fixed seed.

#include <memory>

#include "platform/system/system.h"
#include "saver/engine/saver_settings.h"
#include "saver/world/scene.h"

namespace world_test {

inline saver::SaverSettings Settings(int rtype = 2) {
  saver::SaverSettings s;
  s.RType = rtype;
  return s;
}

inline std::unique_ptr<saver::world::CorridorScene> MakeScene(int rtype = 2, unsigned seed = 7) {
  platform::system::SetFixedRandomSeed(seed);
  auto scene = std::make_unique<saver::world::CorridorScene>();
  saver::world::InitScene(*scene, Settings(rtype));
  return scene;
}

}  // namespace world_test
