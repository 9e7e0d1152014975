#pragma once
// The kinds of world behind the doors, declared once: which setting
// switches each on, whether it shows a picture, whether a side door may
// lead to it, and the operations that run its visit. The scene states
// 1..11 are a kind behind a side door or behind the end door.

#include <array>
#include <optional>

#include "platform/gfx/device.h"
#include "saver/world/corridor_scene.h"
#include "saver/world/frame_view.h"

namespace saver::world {

enum class WorldKind : int {
  Errors = 1,
  Unfinished = 2,
  CorridorHop = 3,
  Fake = 4,
  Coded = 5,
  Agent = 6,
};

enum class DoorKind { Side, End };

enum class VisitStep { Continue, Done };

// One world's visit: begin when the walk decision picked its door, step
// every frame (Done once the camera is back in the corridor, in state 0),
// draw from the scene as it stands.
struct WorldOperations {
  void (*begin)(CorridorScene& scene);
  VisitStep (*step)(CorridorScene& scene, float dt);
  void (*draw)(const CorridorScene& scene, platform::gfx::Device* device, const FrameView& view);
};

struct WorldKindInfo {
  WorldKind kind;
  int CorridorScene::*enabled;  // the settings switch; null: always present
  bool picture;                 // shows a picture of the picture order
  bool side_door;               // may lie behind a side door
  const WorldOperations* operations;
};

// Kinds in the order the world order lists them.
const std::array<WorldKindInfo, kMaxWorldKinds>& WorldKinds();
const WorldKindInfo& KindInfo(WorldKind kind);
bool KindEnabled(const CorridorScene& scene, const WorldKindInfo& info);

// The scene state of a kind behind a door: a side door's state is the
// kind's number, an end door's six more; the agent stands only behind the
// end door, in state 6.
int VisitStateOf(WorldKind kind, DoorKind door);

struct VisitKind {
  WorldKind kind;
  DoorKind door;
};
// The visit behind a scene state 1..11 (none for 0 or anything else).
std::optional<VisitKind> VisitOfState(int state);

// States whose world shows a picture.
bool IsPictureWorld(int state);

// Each world's operations (one file each).
extern const WorldOperations kErrorsWorld;
extern const WorldOperations kUnfinishedWorld;
extern const WorldOperations kCorridorHop;
extern const WorldOperations kFakeWorld;
extern const WorldOperations kCodedWorld;
extern const WorldOperations kAgentWorld;

}  // namespace saver::world
