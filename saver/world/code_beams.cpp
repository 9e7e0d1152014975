/*
 * Keeps ten light beams in a fixed array, ages them and draws them as additive quads around the
 * eye. StartBeams makes every beam alive. StepBeams rebirths or kills spent beams depending on
 * respawn, keeping live as the count of alive beams. DrawBeams sets each beam's grey level from
 * BeamBrightness before drawing its BeamQuad.
 */
#include "saver/world/code_beams.h"

#include <algorithm>
#include <cmath>

#include "saver/world/code_drawing.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

void Reborn(LightBeam& beam, SceneRandom& random) {
  beam.alive = true;
  beam.angle = random.Unit() * 360.0f;
  beam.radius = random.Unit() * 6.0f + 8.0f;
  // life counts down from full_life, and the ratio of the two drives the brightness.
  beam.life = beam.full_life = random.Unit() * 0.5f + 0.2f;
}

}  // namespace

void StartBeams(LightBeams& beams, SceneRandom& random) {
  for (LightBeam& beam : beams.beams) Reborn(beam, random);
  beams.live = kBeamCount;
  beams.respawn = true;
}

void StepBeams(LightBeams& beams, float t, SceneRandom& random) {
  for (LightBeam& beam : beams.beams) {
    if (!beam.alive) continue;
    beam.life -= t;
    if (beam.life >= 0.0f) continue;
    if (beams.respawn) {
      Reborn(beam, random);
    } else {
      beam.alive = false;
      --beams.live;
    }
  }
}

float BeamBrightness(const LightBeam& beam) {
  // Guards the divisions below for a beam that was never given a life.
  if (beam.full_life <= 0.0f) return 0.0f;
  // Because life falls, the second arm covers the rising first half and the first arm the fading
  // rest. With full_life 0.4, a life of 0.3 gives 127.5, 0.2 gives 255 and 0.1 gives 127.5 again.
  const float level = beam.full_life * 0.5f >= beam.life
                          ? beam.life * 2.0f / beam.full_life * 255.0f
                          : (beam.full_life - beam.life) * 2.0f / beam.full_life * 255.0f;
  return std::clamp(level, 0.0f, 255.0f);
}

std::array<gfx::Vertex, 4> BeamQuad(const LightBeam& beam, const gfx::Vector3& eye) {
  const float a = beam.angle * gfx::kDegreesToRadians;
  // This angle is perpendicular to the radius, so the 1.95-wide quad lies across the line of sight
  // from the eye.
  const float b = (beam.angle + 90.0f) * gfx::kDegreesToRadians;
  const float x0 = eye.x + std::cos(a) * beam.radius, z0 = eye.z + std::sin(a) * beam.radius;
  const float x1 = x0 + std::cos(b) * 1.95f, z1 = z0 + std::sin(b) * 1.95f;
  const float bottom = eye.y - 5.0f, top = eye.y + 250.0f;
  // Facing the eye: the normal points back along the radius.
  const float nx = -std::cos(a), nz = -std::sin(a);
  // The texture's middle row all the way up: a glow texture gives a bar
  // bright along its axis and soft at its edges.
  return {{{x0, bottom, z0, nx, 0, nz, 0, 0.5f},
           {x0, top, z0, nx, 0, nz, 0, 0.5f},
           {x1, bottom, z1, nx, 0, nz, 1, 0.5f},
           {x1, top, z1, nx, 0, nz, 1, 0.5f}}};
}

void DrawBeams(const LightBeams& beams, gfx::Device* device, const gfx::Vector3& eye,
               gfx::Surface* texture) {
  if (!device) return;
  BeginAddedLight(device);
  device->SetTexture(0, texture);
  for (const LightBeam& beam : beams.beams) {
    if (!beam.alive) continue;
    // Multiplying by 0x010101 copies the grey into red, green and blue: 128 gives 0xFF808080.
    const auto v = static_cast<std::uint32_t>(BeamBrightness(beam));
    device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, 0xFF000000u | v * 0x010101u);
    auto quad = BeamQuad(beam, eye);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_VERTEX, quad.data(), 4, 0);
  }
  EndAddedLight(device);
}

}  // namespace saver::world
