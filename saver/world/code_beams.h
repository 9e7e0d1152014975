#pragma once
// Light beams of the coded world: ten tall thin quads standing round the
// viewer, each brightening and fading over its life and reborn elsewhere.

#include <array>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "saver/world/scene_random.h"

namespace saver::world {

inline constexpr int kBeamCount = 10;

struct LightBeam {
  bool alive = false;
  float angle = 0;   // degrees round the viewer
  float radius = 8;  // 8..14
  float life = 0, full_life = 0;  // 0.2..0.7
};

struct LightBeams {
  std::array<LightBeam, kBeamCount> beams{};
  int live = 0;
  bool respawn = false;
};

// All ten alive with new random places and lives; respawning on.
void StartBeams(LightBeams& beams, SceneRandom& random);
// Lives run down by t; a spent beam is reborn while respawning is on, else
// it dies.
void StepBeams(LightBeams& beams, float t, SceneRandom& random);
// Grey level of a beam: rising over the first half of its life, falling
// over the second.
float BeamBrightness(const LightBeam& beam);
// The quad of a beam around the eye, in triangle-strip order.
std::array<platform::gfx::Vertex, 4> BeamQuad(const LightBeam& beam,
                                              const platform::gfx::Vector3& eye);
// Draws the live beams, added to the frame, with the given texture (may be
// empty).
void DrawBeams(const LightBeams& beams, platform::gfx::Device* device,
               const platform::gfx::Vector3& eye, platform::gfx::Surface* texture);

}  // namespace saver::world
