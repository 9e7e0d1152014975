/*
 * Keeps two shuffled orders in the scene: one of the enabled world kinds and one of picture
 * numbers. Each is read one entry at a time through its own cursor, world_next or picture_next.
 * Moving past the end rebuilds the order. Each rebuild passes the last entry of the old pass so
 * the new pass does not start with it. World entries come from the kinds table, filtered by the
 * settings; picture entries run from 0 to picture_count - 1.
 */
#include "saver/world/world_order.h"

#include <utility>

#include "saver/world/scene_random.h"
#include "saver/world/world_kinds.h"

namespace saver::world {

void ShuffleOrder(std::span<int> entries, int previous_last, SceneRandom& random) {
  const int count = static_cast<int>(entries.size());
  if (count == 0) return;
  // Unit() * 50 + 50 is truncated to a whole count of swaps.
  const int swaps = static_cast<int>(random.Unit() * 50.0f + 50.0f);
  for (int i = 0; i < swaps; ++i) {
    // a and b may be equal, and that swap changes nothing.
    const int a = random.Below(count);
    const int b = random.Below(count);
    std::swap(entries[static_cast<std::size_t>(a)], entries[static_cast<std::size_t>(b)]);
  }
  // With a single entry the front is also the back, so the repeat cannot be avoided.
  if (entries.front() == previous_last) std::swap(entries.front(), entries.back());
}

void BuildWorldOrder(CorridorScene& scene) {
  // On the first build world_count is 0, and -1 matches no kind number.
  const int previous_last =
      scene.world_count > 0 ? scene.world_order[static_cast<std::size_t>(scene.world_count - 1)] : -1;
  int count = 0;
  for (const WorldKindInfo& info : WorldKinds())
    if (KindEnabled(scene, info))
      scene.world_order[static_cast<std::size_t>(count++)] = static_cast<int>(info.kind);
  scene.world_count = count;
  ShuffleOrder(std::span<int>(scene.world_order.data(), static_cast<std::size_t>(count)),
               previous_last, scene.random);
  scene.world_next = 0;
}

void BuildPictureOrder(CorridorScene& scene) {
  const int previous_last = scene.picture_order_built
                                ? scene.picture_order[static_cast<std::size_t>(scene.picture_count - 1)]
                                : -1;
  for (int i = 0; i < scene.picture_count; ++i) scene.picture_order[static_cast<std::size_t>(i)] = i;
  ShuffleOrder(std::span<int>(scene.picture_order.data(), static_cast<std::size_t>(scene.picture_count)),
               previous_last, scene.random);
  scene.picture_next = 0;
  scene.picture_order_built = true;
}

int PeekWorldKind(const CorridorScene& scene) {
  // With the cursor out of range, kind 3 (another corridor) is returned, the one kind with no
  // settings switch.
  if (scene.world_next < 0 || scene.world_next >= scene.world_count) return 3;
  return scene.world_order[static_cast<std::size_t>(scene.world_next)];
}

void AdvanceWorldOrder(CorridorScene& scene) {
  // The rebuild resets world_next to 0, so the next peek reads the new order's first entry.
  if (++scene.world_next >= scene.world_count) BuildWorldOrder(scene);
}

int AdvancePictureOrder(CorridorScene& scene) {
  if (++scene.picture_next >= scene.picture_count) BuildPictureOrder(scene);
  return CurrentPictureNumber(scene);
}

int CurrentPictureNumber(const CorridorScene& scene) {
  if (scene.picture_next < 0 || scene.picture_next >= scene.picture_count) return 0;
  return scene.picture_order[static_cast<std::size_t>(scene.picture_next)];
}

}  // namespace saver::world
