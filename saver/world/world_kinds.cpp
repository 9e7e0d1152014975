/*
 * Holds the one table of world kinds and maps between kinds, doors and scene states. WorldKinds
 * builds the table on its first call, and KindInfo indexes it by the kind's number minus one.
 * VisitStateOf turns a kind and a door into a scene state, and VisitOfState turns a state back
 * into a kind and a door. End-door states sit kMaxWorldKinds above the kind's own number.
 */
#include "saver/world/world_kinds.h"

namespace saver::world {

const std::array<WorldKindInfo, kMaxWorldKinds>& WorldKinds() {
  // The rows must stay in enum order, because KindInfo reads row number minus one; the Agent row
  // has side_door false, so its end door keeps state 6.
  static const std::array<WorldKindInfo, kMaxWorldKinds> kinds = {{
      {WorldKind::Errors, &CorridorScene::ZBROKEN, false, true, &kErrorsWorld},
      {WorldKind::Unfinished, &CorridorScene::ZMISSING, true, true, &kUnfinishedWorld},
      {WorldKind::CorridorHop, nullptr, false, true, &kCorridorHop},
      {WorldKind::Fake, &CorridorScene::ZNORMAL, true, true, &kFakeWorld},
      {WorldKind::Coded, &CorridorScene::ZLUMORAED, false, true, &kCodedWorld},
      {WorldKind::Agent, &CorridorScene::MWKORIN, false, false, &kAgentWorld},
  }};
  return kinds;
}

const WorldKindInfo& KindInfo(WorldKind kind) {
  return WorldKinds()[static_cast<std::size_t>(static_cast<int>(kind) - 1)];
}

bool KindEnabled(const CorridorScene& scene, const WorldKindInfo& info) {
  // A null member pointer means no setting can switch the kind off, which makes CorridorHop always
  // enabled.
  return info.enabled == nullptr || scene.*info.enabled != 0;
}

int VisitStateOf(WorldKind kind, DoorKind door) {
  const int number = static_cast<int>(kind);
  // For example, Fake (4) behind the end door has side_door true, so it gives 4 + kMaxWorldKinds.
  // Agent gives its own number for either door.
  if (door == DoorKind::Side || !KindInfo(kind).side_door) return number;
  return number + kMaxWorldKinds;
}

std::optional<VisitKind> VisitOfState(int state) {
  if (state < 1 || state > 2 * kMaxWorldKinds - 1) return std::nullopt;
  if (state <= kMaxWorldKinds) {
    const auto kind = static_cast<WorldKind>(state);
    // A state up to kMaxWorldKinds is a side door only for kinds that may lie behind one;
    // otherwise it is that kind's end door.
    return VisitKind{kind, KindInfo(kind).side_door ? DoorKind::Side : DoorKind::End};
  }
  return VisitKind{static_cast<WorldKind>(state - kMaxWorldKinds), DoorKind::End};
}

bool IsPictureWorld(int state) {
  const auto visit = VisitOfState(state);
  return visit && KindInfo(visit->kind).picture;
}

}  // namespace saver::world
