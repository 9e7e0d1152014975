/*
 * Spawns, moves and retires glints held in the scene's slots. StartGlint and EndGlint are the only
 * places here that change glint_count, so it tracks the active slots. StepGlints ages each glint
 * every frame and ends it when it burns out or strays.
 */
#include "saver/world/glints.h"

#include "saver/world/corridor.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace {

constexpr float kFloorY = 0.21f;
constexpr float kCeilingY = kWallHeight - 0.1f;

float BrightnessAt(float life, float full_life) {
  if (life <= 0.55f * full_life) {
    return life < 0.25f * full_life ? life / (0.25f * full_life) : 1.0f;
  }
  return (full_life - life) / (0.45f * full_life);
}

void EndGlint(CorridorScene& scene, Glint& glint) {
  glint.active = false;
  --scene.glint_count;
}

}  // namespace

void StartGlint(CorridorScene& scene, Glint& glint) {
  glint = Glint{};
  glint.active = true;
  // Lives run from 10 to 17 units, and x lies within 30 units either side of the camera.
  glint.life = scene.random.Unit() * 7.0f + 10.0f;
  glint.full_life = glint.life;
  glint.brightness = 0.0f;
  glint.position.x = scene.position.x + scene.random.Unit() * 60.0f - 30.0f;
  const float wall_z = scene.glint_wall_z;
  float* axis = nullptr;
  switch (scene.random.Below(4)) {
    case 0:  // floor, moving along x
      glint.position.y = kFloorY;
      glint.position.z = (scene.random.Unit() * 2.0f - 1.0f) * wall_z;
      axis = &glint.velocity.x;
      break;
    case 1:  // +z wall, moving along y
      glint.position.z = wall_z;
      glint.position.y = 9.0f - scene.random.Unit() * 6.0f;
      axis = &glint.velocity.y;
      break;
    case 2:  // -z wall
      glint.position.z = -wall_z;
      glint.position.y = 9.0f - scene.random.Unit() * 6.0f;
      axis = &glint.velocity.y;
      break;
    default:  // ceiling, moving along x
      glint.position.y = kCeilingY;
      glint.position.z = (scene.random.Unit() * 2.0f - 1.0f) * wall_z;
      axis = &glint.velocity.x;
      break;
  }
  // Speeds run from 0.4 to 1.1 along the chosen axis, in a random direction.
  const float speed = 0.4f + scene.random.Unit() * 0.7f;
  *axis = scene.random.Below(2) == 0 ? speed : -speed;
  ++scene.glint_count;
}

void SpawnGlints(CorridorScene& scene) {
  if (scene.random.Below(3) != 2) return;
  if (scene.glint_count >= kMaxGlints) return;
  // Slots are searched in order, so a new glint takes the lowest free slot.
  for (Glint& glint : scene.glints) {
    if (!glint.active) {
      StartGlint(scene, glint);
      return;
    }
  }
}

void StepGlints(CorridorScene& scene, float dt) {
  // The end walls are read once per frame, before any glint moves.
  const float start_wall = StartWallX(scene);
  const float end_wall = EndWallX(scene);
  for (Glint& glint : scene.glints) {
    if (!glint.active) continue;
    glint.life -= dt;
    glint.position = glint.position + glint.velocity * dt;
    if (glint.life <= 0.0f) {
      // Burnt out: ends now if the last brightness fades below 0 within
      // this frame, else shows one last frame at brightness 0.
      glint.life = 0.0f;
      if (glint.brightness <= 0.0f || glint.brightness - 0.2f * dt < 0.0f) {
        EndGlint(scene, glint);
        continue;
      }
      glint.brightness = 0.0f;
    } else {
      glint.brightness = BrightnessAt(glint.life, glint.full_life);
    }
    const Vector3& p = glint.position;
    if (p.y < 0.2f || p.y > kWallHeight || p.x < start_wall + 3.0f || p.x > end_wall - 3.0f) {
      EndGlint(scene, glint);
    }
  }
}

}  // namespace saver::world
