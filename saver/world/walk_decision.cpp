/*
 * Picks where the walking camera looks next and whether that look starts a world visit. It sets
 * the next decision's timer and picks a segment one to three segments away in the walking
 * direction. It then aims straight ahead or at a side wall there, and sets scene.state from a
 * forced visit, a side door ahead or the end door. The world order advances only when a visit is
 * taken. The phase and door angle are then reset, and BeginVisit is called on every decision,
 * whether or not a visit was taken.
 */
#include "saver/world/walk_decision.h"

#include "saver/world/picture_loading.h"
#include "saver/world/corridor.h"
#include "saver/world/scene_random.h"
#include "saver/world/world_kinds.h"
#include "saver/world/world_order.h"
#include "saver/world/world_visits.h"

namespace saver::world {

void TakeWalkDecision(CorridorScene& scene, platform::gfx::Device* device) {
  // The next decision comes 25 units away plus up to 15 more.
  scene.walk_timer = scene.random.Unit() * 15.0f + 25.0f;

  const bool towards_plus_x = WalksTowardsPlusX(scene);
  const float s = towards_plus_x ? 1.0f : -1.0f;
  const float x = scene.position.x;
  const float two_l = 2.0f * scene.segment_half_length;
  const int n = scene.segment_count;
  const int c = SegmentIndexAt(scene, x);
  // Steps 1.5 or 2.5 segments in the walking direction, truncated toward zero: from c = 4 this
  // gives 5 or 6 walking +x, and 2 or 1 walking -x.
  const int g = static_cast<int>(static_cast<float>(c) + (static_cast<float>(scene.random.Below(2)) + 1.5f) * s);

  const Vector3 straight{x + 100.0f * s, scene.eye_height, 0.0f};
  int wall = 0;  // 0 straight ahead, 1 the +z wall, 2 the -z wall
  // A side wall is possible only while g is at least four segments from the end; nearer the end
  // the look stays straight.
  if (g <= n - 4) wall = scene.random.Below(3);
  if (wall == 0) {
    scene.look_target = straight;
  } else {
    scene.look_target = {scene.first_segment_x + static_cast<float>(g) * two_l,
                         scene.eye_height - 2.0f, wall == 1 ? scene.half_width : -scene.half_width};
    scene.world_segment = g;
    // Targets outside segments 1..n-1 fall back to straight ahead, while world_segment keeps g.
    const float last_usable = scene.first_segment_x - two_l + two_l * static_cast<float>(n);
    const float first_usable = scene.first_segment_x + two_l;
    if (scene.look_target.x > last_usable || scene.look_target.x < first_usable) {
      scene.look_target = straight;
    }
  }

  // Three of nine outcomes, so one look in three may take a door.
  const bool door = scene.random.Below(9) < 3;
  const Vector3& target = scene.look_target;
  const bool ahead = towards_plus_x ? target.x > x : target.x < x;
  const bool side_door_ahead = target.z != 0.0f && ahead;
  if (const auto forced = VisitOfState(scene.forced_visit_state)) {
    // A chosen visit: its end door at once, its side door once one is in
    // view ahead.
    if (forced->door == DoorKind::End || side_door_ahead) {
      scene.state = scene.forced_visit_state;
      scene.forced_visit_state = 0;
    }
  } else if (door && side_door_ahead) {
    // Side door. The agent waits behind end doors only: leave him next.
    const auto kind = static_cast<WorldKind>(PeekWorldKind(scene));
    // A kind without side doors is not visited and stays next in the order; the else chain also
    // skips the end-door test on this decision.
    if (KindInfo(kind).side_door) {
      scene.state = VisitStateOf(kind, DoorKind::Side);
      AdvanceWorldOrder(scene);
    }
  } else if ((door || g > n - 3) && n - g < 5) {
    const auto kind = static_cast<WorldKind>(PeekWorldKind(scene));
    scene.state = VisitStateOf(kind, DoorKind::End);
    AdvanceWorldOrder(scene);
  }

  // Reset whether or not a visit was chosen.
  scene.phase = 0;
  scene.door_angle = 0.0f;

  if (IsPictureWorld(scene.state)) {
    const int picture = AdvancePictureOrder(scene);
    if (device) StartPictureLoad(scene, picture);
  }
  BeginVisit(scene);
}

}  // namespace saver::world
