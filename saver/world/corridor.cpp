#include "saver/world/corridor.h"

#include <algorithm>
#include <cmath>

namespace saver::world {

namespace {
float Cos(float degrees) { return std::cos(degrees * platform::gfx::kDegreesToRadians); }
float Sin(float degrees) { return std::sin(degrees * platform::gfx::kDegreesToRadians); }
}  // namespace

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
  scene.position.x += dt * Cos(scene.walk_direction) * scene.walk_speed;
  scene.position.z += dt * Sin(scene.walk_direction) * scene.walk_speed;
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

bool WalksTowardsPlusX(const CorridorScene& scene) { return Cos(scene.walk_direction) > 0.0f; }

void ComputeVisibleRange(CorridorScene& scene) {
  // The segment the camera is in, or the end one nearest it: the range
  // stays within the corridor and never runs backwards.
  const int c = std::clamp(SegmentIndexAt(scene, scene.position.x), 0,
                           std::max(scene.segment_count - 1, 0));
  if (LooksTowardsPlusX(scene.render_yaw)) {
    scene.visible_first = c - 1;
    scene.visible_last = c + 11;
  } else {
    scene.visible_first = c - 10;
    scene.visible_last = c + 2;
  }
  scene.visible_first = std::max(scene.visible_first, 0);
  scene.visible_last = std::min(scene.visible_last, scene.segment_count);
}

SegmentRange ReflectedRange(const CorridorScene& scene) {
  const int c = SegmentIndexAt(scene, scene.position.x);
  SegmentRange range{scene.visible_first, scene.visible_last};
  if (LooksTowardsPlusX(scene.render_yaw)) {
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

SegmentRange SegmentsBeyondDepth(const CorridorScene& scene, const platform::gfx::Matrix& view,
                                 float depth, bool mirrored, SegmentRange range) {
  const SegmentRange run = RunOf(
      range, [&](int i) { return SegmentDepthSpan(scene, view, i, mirrored).shallowest >= depth; });
  // Only a run reaching the far end of the range: what it stands in for
  // must lie behind everything else drawn.
  if (run.first == run.last) return run;
  const bool far_end = LooksTowardsPlusX(scene.render_yaw) ? run.last == range.last
                                                           : run.first == range.first;
  return far_end ? run : SegmentRange{0, 0};
}

}  // namespace saver::world
