#include "saver/world/corridor.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/matrix.h"
#include "saver/world/visit_state.h"
#include "saver/world/world_kinds.h"

namespace saver::world {

float CosDegrees(float degrees) { return std::cos(degrees * platform::gfx::kDegreesToRadians); }
float SinDegrees(float degrees) { return std::sin(degrees * platform::gfx::kDegreesToRadians); }

float SegmentCentre(const CorridorScene& scene, int i) {
  return scene.first_segment_x + 2.0f * scene.segment_half_length * static_cast<float>(i);
}

float StartWallX(const CorridorScene& scene) {
  return scene.first_segment_x - scene.segment_half_length;
}

float EndWallX(const CorridorScene& scene) {
  return StartWallX(scene) +
         2.0f * scene.segment_half_length * static_cast<float>(scene.segment_count);
}

int SegmentIndexAt(const CorridorScene& scene, float x) {
  return static_cast<int>((x - scene.first_segment_x) / (2.0f * scene.segment_half_length));
}

void SetCorridorDimensions(CorridorScene& scene, float half_width, int segment_count,
                           float panel_min_x, float panel_max_x) {
  scene.half_width = half_width;
  scene.segment_count = segment_count;
  float half_length = (panel_max_x - panel_min_x) / 2.0f;
  if (!(half_length > 0.0f)) {
    half_length = kDefaultSegmentHalfLength;
    panel_min_x = -half_length;
    panel_max_x = half_length;
  }
  scene.segment_half_length = half_length;
  scene.first_segment_x = static_cast<float>(segment_count) * panel_min_x + panel_max_x;
}

void StepWalk(CorridorScene& scene, float dt) {
  scene.position.x += dt * CosDegrees(scene.walk_direction) * scene.walk_speed;
  scene.position.z += dt * SinDegrees(scene.walk_direction) * scene.walk_speed;
  scene.walk_timer -= dt;

  // A long frame (the machine stalled or woke from sleep) can carry the
  // camera far past a turn-back point, out through the end wall: it turns
  // back no further out than halfway to that wall, so it never leaves the
  // corridor. Ordinary frames overshoot by a step's length, well inside.
  const float max_overshoot = 0.5f * scene.segment_half_length;
  const bool towards_plus_x = WalksTowardsPlusX(scene);
  const float last_turn = SegmentCentre(scene, scene.segment_count - 1);
  const float first_turn = SegmentCentre(scene, 1);
  if (towards_plus_x && scene.position.x > last_turn) {
    scene.position.x = std::min(scene.position.x, last_turn + max_overshoot);
    scene.walk_direction = 180.0f;
    scene.look_target = {scene.position.x - 30.0f, scene.eye_height, 0.0f};
  } else if (!towards_plus_x && scene.position.x < first_turn) {
    scene.position.x = std::max(scene.position.x, first_turn - max_overshoot);
    scene.walk_direction = 0.0f;
    scene.look_target = {scene.position.x + 30.0f, scene.eye_height, 0.0f};
  }
}

bool LooksTowardsPlusX(float yaw) {
  yaw = std::fmod(yaw, 360.0f);
  if (yaw < 0.0f) yaw += 360.0f;
  return yaw < 90.0f || yaw > 270.0f;
}

bool WalksTowardsPlusX(const CorridorScene& scene) { return CosDegrees(scene.walk_direction) > 0.0f; }

SegmentRange VisibleSegments(const CorridorScene& scene, float yaw) {
  // The segment the camera is in, or the end one nearest it: the range
  // stays within the corridor and never runs backwards.
  const int c = std::clamp(SegmentIndexAt(scene, scene.position.x), 0,
                           std::max(scene.segment_count - 1, 0));
  SegmentRange range = LooksTowardsPlusX(yaw) ? SegmentRange{c - 1, c + 11} : SegmentRange{c - 10, c + 2};
  range.first = std::max(range.first, 0);
  range.last = std::min(range.last, scene.segment_count);
  return range;
}

SegmentRange ReflectedRange(const CorridorScene& scene, const FrameView& view) {
  const int c = SegmentIndexAt(scene, scene.position.x);
  SegmentRange range{view.visible_first, view.visible_last};
  if (LooksTowardsPlusX(view.yaw)) {
    range.last = std::min(range.last, c + kReflectedSegments);
  } else {
    range.first = std::max(range.first, c - kReflectedSegments + 1);
  }
  range.last = std::max(range.last, range.first);
  return range;
}

// Depth is linear in the point, so over the segment's box it peaks and
// bottoms out at corners chosen axis by axis.
DepthSpan SegmentDepthSpan(const CorridorScene& scene, const platform::gfx::Matrix& view, int i,
                           bool mirrored) {
  const float reach_z = scene.half_width + 2.0f * kDoorHalfWidth;
  const float low_y = mirrored ? -kWallHeight : 0.0f;
  const float high_y = mirrored ? 0.0f : kWallHeight;
  const float centre = SegmentCentre(scene, i);
  const float x0 = (centre - scene.segment_half_length) * view._13;
  const float x1 = (centre + scene.segment_half_length) * view._13;
  const float y0 = low_y * view._23, y1 = high_y * view._23;
  const float z0 = -reach_z * view._33, z1 = reach_z * view._33;
  return {view._43 + std::min(x0, x1) + std::min(y0, y1) + std::min(z0, z1),
          view._43 + std::max(x0, x1) + std::max(y0, y1) + std::max(z0, z1)};
}

namespace {

// The segments of range that pass, as one run; depth grows away from the
// camera, so a test on "near enough" or "far enough" picks a run at one
// end.
template <typename Test>
SegmentRange RunOf(SegmentRange range, Test passes) {
  SegmentRange run{0, 0};
  for (int i = range.first; i < range.last; ++i) {
    if (!passes(i)) continue;
    if (run.first == run.last) run.first = i;
    run.last = i + 1;
  }
  return run;
}

}  // namespace

SegmentRange SegmentsWithinDepth(const CorridorScene& scene, const platform::gfx::Matrix& view,
                                 float depth, bool mirrored, SegmentRange range) {
  return RunOf(range, [&](int i) { return SegmentDepthSpan(scene, view, i, mirrored).deepest <= depth; });
}

SegmentRange SegmentsBeyondDepth(const CorridorScene& scene, const FrameView& view, float depth,
                                 bool mirrored, SegmentRange range) {
  const SegmentRange run = RunOf(
      range, [&](int i) { return SegmentDepthSpan(scene, view.view, i, mirrored).shallowest >= depth; });
  // Only a run reaching the far end of the range: what it stands in for
  // must lie behind everything else drawn.
  if (run.first == run.last) return run;
  const bool far_end = LooksTowardsPlusX(view.yaw) ? run.last == range.last
                                                           : run.first == range.first;
  return far_end ? run : SegmentRange{0, 0};
}

DoorPlacement SideDoorPlacement(const CorridorScene& scene, int segment, int side, float angle) {
  const float d = kDoorHalfWidth;
  const float a = angle * platform::gfx::kDegreesToRadians;
  DoorPlacement p;
  p.centre = {SegmentCentre(scene, segment) + d - d * std::cos(a), kDoorCentreY,
              static_cast<float>(side) * (scene.half_width + d * std::sin(a))};
  // Both leaves keep their handle (local -x) away from the hinge and turn
  // outwards: +a on the +z wall, -a on the -z wall.
  p.yaw = static_cast<float>(side) * angle;
  return p;
}

ClosedEnd StartEnd(const CorridorScene& scene) { return {StartWallX(scene), 90.0f, 1.0f}; }
ClosedEnd EndEnd(const CorridorScene& scene) { return {EndWallX(scene), -90.0f, -1.0f}; }

DoorPlacement EndDoorPlacement(const ClosedEnd& end, float angle) {
  namespace gfx = platform::gfx;
  auto turned = [](float yaw, float local_x) {
    return gfx::TransformCoord({local_x, 0.0f, 0.0f}, gfx::RotationY(yaw * gfx::kDegreesToRadians));
  };
  const Vector3 rest{end.x, kDoorCentreY, 0.0f};
  const Vector3 hinge = rest + turned(end.turn, kDoorHalfWidth);
  // Of the two ways round the hinge, the one that swings the leaf to +x.
  DoorPlacement placement{rest, end.turn};
  for (float sign : {1.0f, -1.0f}) {
    const float yaw = end.turn + sign * angle;
    const Vector3 centre = hinge + turned(yaw, -kDoorHalfWidth);
    if (centre.x >= end.x - 1e-3f) return {centre, yaw};
    placement = {centre, yaw};
  }
  return placement;
}

DoorInUse CurrentDoor(const CorridorScene& scene) {
  const auto visit = VisitOfState(scene.state);
  if (!visit || scene.phase < 1) return {};
  DoorInUse door;
  door.angle = scene.door_angle;
  if (visit->kind == WorldKind::CorridorHop) {
    door.place = DoorPlace::StartWall;
    return door;
  }
  if (visit->kind == WorldKind::Agent) {
    if (scene.phase > static_cast<int>(AgentPhase::FadeOut)) return {};
    door.place = DoorPlace::EndWall;
    return door;
  }
  const bool through_end = visit->door == DoorKind::End &&
                           scene.phase <= static_cast<int>(VisitPhase::ThroughDoor);
  if (through_end) {
    door.place = DoorPlace::EndWall;
    return door;
  }
  const float z = scene.look_target.z;
  door.side = z > 0.0f ? 1 : (z < 0.0f ? -1 : 0);
  if (door.side == 0) return {};
  door.place = DoorPlace::Side;
  door.segment = scene.world_segment;
  return door;
}

int OpenDoorSide(const CorridorScene& scene) {
  const DoorInUse door = CurrentDoor(scene);
  return door.place == DoorPlace::Side ? door.side : 0;
}

}  // namespace saver::world
