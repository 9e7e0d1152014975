#pragma once
// The shuffled orders the corridor takes its worlds and pictures from: every
// entry comes once per pass, and no entry comes twice in a row where one
// pass ends and the next begins.

#include <span>

#include "saver/world/corridor_scene.h"
#include "saver/world/scene_random.h"

namespace saver::world {

// Shuffles entries with 50..99 random swaps; afterwards, when the first
// entry equals previous_last, swaps the first and the last entry.
void ShuffleOrder(std::span<int> entries, int previous_last, SceneRandom& random);

// World kinds: 1 errors, 2 unfinished, 3 another corridor (always), 4 fake,
// 5 coded, 6 the agent.
void BuildWorldOrder(CorridorScene& scene);
void BuildPictureOrder(CorridorScene& scene);

// The kind at world_next; rebuilds the order once the last one was taken.
int PeekWorldKind(const CorridorScene& scene);
void AdvanceWorldOrder(CorridorScene& scene);
// Moves to the next picture (rebuilding the order past its end) and returns
// its number.
int AdvancePictureOrder(CorridorScene& scene);
int CurrentPictureNumber(const CorridorScene& scene);

}  // namespace saver::world
