/*
 * Manages a fixed pool of sparks thrown from one emitter. BurstSparks claims free slots, scanning
 * on from last_used so that bursts fill the pool round-robin, and copies the pool's size, life and
 * fade settings into each spark. StepSparks ages, dims and moves the sparks and frees each one at
 * its life. DrawSparks draws them as camera-facing quads. live counts the alive sparks and lets
 * drawing skip an empty pool.
 */
#include "saver/world/code_sparks.h"

#include <algorithm>
#include <cmath>

#include "saver/world/code_drawing.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

gfx::Vector3 VelocityAtSpeed(float s, SceneRandom& random) {
  // vx is spread over -s..s, vy over the speed that remains, and vz takes the rest with a random
  // sign, so the speed comes to s. With s 0.7, vx 0.3 and vy 0.4 leave vz at ±0.49.
  const float vx = (0.5f - random.Unit()) * 2.0f * s;
  const float vy = (0.5f - random.Unit()) * 2.0f * std::sqrt(std::max(s * s - vx * vx, 0.0f));
  const float vz_size = std::sqrt(std::max(s * s - vx * vx - vy * vy, 0.0f));
  const float vz = random.Below(2) == 0 ? vz_size : -vz_size;
  return {vx, vy, vz};
}

}  // namespace

void BurstSparks(Sparks& sparks, SceneRandom& random, float speed, int count) {
  int slot = sparks.last_used;
  for (int made = 0; made < count; ++made) {
    int tried = 0;
    while (tried < kSparkCount && sparks.pool[static_cast<std::size_t>(slot)].alive) {
      slot = (slot + 1) % kSparkCount;
      ++tried;
    }
    if (tried == kSparkCount) return;  // every spark is alive
    Spark& spark = sparks.pool[static_cast<std::size_t>(slot)];
    // Resets age and every other field before the pool's values are applied.
    spark = Spark{};
    spark.alive = true;
    spark.position = sparks.emitter;
    spark.velocity = VelocityAtSpeed(speed, random);
    spark.size = sparks.size;
    spark.life = sparks.life;
    spark.fade_start = sparks.fade_start;
    spark.start_brightness = spark.brightness = 255;
    ++sparks.live;
    sparks.last_used = slot;
  }
}

void StepSparks(Sparks& sparks, float t) {
  for (Spark& spark : sparks.pool) {
    if (!spark.alive) continue;
    spark.age += t;
    if (spark.age >= spark.life) {
      spark.alive = false;
      --sparks.live;
      continue;
    }
    // Fades linearly from start brightness at fade_start to 0 at life: with fade 0.75 and life
    // 1.2, age 0.975 gives half, 127. The second test avoids dividing by zero.
    if (spark.age > spark.fade_start && spark.life > spark.fade_start) {
      const float left = 1.0f - (spark.age - spark.fade_start) / (spark.life - spark.fade_start);
      spark.brightness = static_cast<std::uint8_t>(
          std::clamp(left * static_cast<float>(spark.start_brightness), 0.0f, 255.0f));
    }
    spark.position = spark.position + spark.velocity * t;
  }
}

void DrawSparks(const Sparks& sparks, gfx::Device* device, gfx::Surface* texture,
                const gfx::Matrix& view) {
  if (!device || sparks.live <= 0) return;
  const gfx::Vector3 right{view._11, view._21, view._31}, up{view._12, view._22, view._32};
  // The negated third column points from the scene back towards the camera, matching the way the
  // quads face.
  const gfx::Vector3 normal{-view._13, -view._23, -view._33};
  BeginAddedLight(device);
  device->SetTexture(0, texture);
  for (const Spark& spark : sparks.pool) {
    if (!spark.alive) continue;
    const gfx::Vector3 r = right * (spark.size * 0.5f), u = up * (spark.size * 0.5f);
    const gfx::Vector3 c[4] = {spark.position - r - u, spark.position - r + u,
                               spark.position + r - u, spark.position + r + u};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    std::array<gfx::Vertex, 4> quad{};
    for (std::size_t k = 0; k < 4; ++k)
      quad[k] = {c[k].x, c[k].y, c[k].z, normal.x, normal.y, normal.z, uv[k][0], uv[k][1]};
    device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, 0xFF000000u | spark.brightness * 0x010101u);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_VERTEX, quad.data(), 4, 0);
  }
  EndAddedLight(device);
}

}  // namespace saver::world
