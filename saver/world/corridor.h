#pragma once
// The corridor's geometry and the camera's walk along it: a row of
// segments along x, closed at both ends, walked back and forth at eye
// height.

#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

inline constexpr int kSegmentCount = 20;
inline constexpr float kHalfWidth = 4.3f;
inline constexpr float kEyeHeight = 6.5f;
inline constexpr float kWallHeight = 12.0f;
// Heights of the centres of the fitted models standing on the floor.
inline constexpr float kPanelCentreY = kWallHeight / 2.0f;
inline constexpr float kSurroundCentreY = 8.5f / 2.0f;
inline constexpr float kDoorCentreY = 8.4f / 2.0f;
// The opening a door's casing leaves in view (the door surround model's
// inner edges): half its width, and its top above the floor.
inline constexpr float kCasingInnerHalfWidth = 4.05f;
inline constexpr float kCasingInnerTop = 8.1f;
// Half the width of a door leaf; an open leaf reaches up to twice this far
// out from the wall.
inline constexpr float kDoorHalfWidth = 4.2f;
// Half the wall panel's length when its model is missing (the shipped panel
// gives this value).
inline constexpr float kDefaultSegmentHalfLength = 8.661f;

// Sine and cosine of an angle in degrees.
float CosDegrees(float degrees);
float SinDegrees(float degrees);

// Centre x of segment i.
float SegmentCentre(const CorridorScene& scene, int i);
// x of the start wall and of the end wall.
float StartWallX(const CorridorScene& scene);
float EndWallX(const CorridorScene& scene);
// Index of the segment under x (integer part, so below the first segment it
// rounds towards 0).
int SegmentIndexAt(const CorridorScene& scene, float x);

// Stores the dimensions; L comes from the wall panel's x extent (min and
// max x of the fitted model), first_segment_x = N * min + max.
void SetCorridorDimensions(CorridorScene& scene, float half_width, int segment_count,
                           float panel_min_x, float panel_max_x);

// The walk of state 0: moves the camera, counts walk_timer down and turns
// back past the centre of the last segment or below the centre of segment 1.
void StepWalk(CorridorScene& scene, float dt);

bool LooksTowardsPlusX(float yaw);

// A run of segments [first, last).
struct SegmentRange {
  int first = 0;
  int last = 0;
  bool Contains(int i) const { return i >= first && i < last; }
};

// Segments drawn in a frame from the camera's x and yaw (looking towards
// +x when yaw is below 90 or above 270), clipped to 0..N.
SegmentRange VisibleSegments(const CorridorScene& scene, float yaw);

// How many segments ahead of the camera the floor reflects. Further on the
// reflection is a few grey levels under heavy fog in a floor that is itself
// nearly white there, while its many small, thin triangles would cost the
// software rasteriser more than all the near ones; the mirrored white plane
// at the cut stands in for it.
inline constexpr int kReflectedSegments = 4;

// The visible segments whose reflection is drawn: the nearest
// kReflectedSegments in the direction the camera looks, with the one
// behind it.
SegmentRange ReflectedRange(const CorridorScene& scene, const FrameView& view);

// The segments of range whose every part (walls, ceiling, doors swung wide
// open), seen through view, lies no deeper than depth; mirrored takes their
// reflection in the floor. Linear fog starting at depth leaves these
// untouched, so they can be drawn without it. The result is contiguous
// (depth grows away from the camera) and empty when none qualifies.
SegmentRange SegmentsWithinDepth(const CorridorScene& scene, const platform::gfx::Matrix& view,
                                 float depth, bool mirrored, SegmentRange range);
// Eye depth (seen through view) of everything in segment i: walls,
// ceiling, doors swung wide open; mirrored takes its reflection in the
// floor.
struct DepthSpan {
  float shallowest;
  float deepest;
};
DepthSpan SegmentDepthSpan(const CorridorScene& scene, const platform::gfx::Matrix& view, int i,
                           bool mirrored);
// The segments at the far end of range, in the direction the camera
// looks, whose every part (or its reflection) lies at depth or deeper:
// linear fog ending at depth paints them all in the fog's colour. Empty
// when none qualifies.
SegmentRange SegmentsBeyondDepth(const CorridorScene& scene, const FrameView& view, float depth,
                                 bool mirrored, SegmentRange range);
// walk_direction 0 walks towards +x, 180 towards -x.
bool WalksTowardsPlusX(const CorridorScene& scene);

// Where a door leaf stands and how far it is turned about y.
struct DoorPlacement {
  Vector3 centre;
  float yaw = 0;
};
// A side door (side +1: +z wall, -1: -z wall) opened by angle: it swings
// about its hinge at the +x edge, away from the corridor.
DoorPlacement SideDoorPlacement(const CorridorScene& scene, int segment, int side, float angle);

// The closed end at the start (x of the start wall, the wall turned +90)
// or at the end (end wall, turned -90); toward points from the wall into
// the corridor.
struct ClosedEnd {
  float x = 0;
  float turn = 0;
  float toward = 0;
};
ClosedEnd StartEnd(const CorridorScene& scene);
ClosedEnd EndEnd(const CorridorScene& scene);
// The door of a closed end opened by angle about its hinge, towards +x
// (out of the corridor at its end, into it at its start).
DoorPlacement EndDoorPlacement(const ClosedEnd& end, float angle);

// The door the current visit swings: none, a side door (its segment and
// side), or the door of either end; with its angle.
enum class DoorPlace { None, Side, StartWall, EndWall };
struct DoorInUse {
  DoorPlace place = DoorPlace::None;
  int segment = 0;
  int side = 0;
  float angle = 0;
};
DoorInUse CurrentDoor(const CorridorScene& scene);
// The side of the side door in use (0: none is open).
int OpenDoorSide(const CorridorScene& scene);

}  // namespace saver::world
