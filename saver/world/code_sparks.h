#pragma once
// Spark bursts of the world with errors: a pool of 1024 particles thrown
// out of an emitter at one speed in every direction, fading before they
// die.

#include <array>
#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "saver/world/scene_random.h"

namespace saver::world {

inline constexpr int kSparkCount = 1024;

struct Spark {
  bool alive = false;
  platform::gfx::Vector3 position, velocity;
  float size = 0.25f;
  std::uint8_t start_brightness = 255, brightness = 255;
  float age = 0, life = 1.2f, fade_start = 0.75f;
};

struct Sparks {
  std::array<Spark, kSparkCount> pool{};
  platform::gfx::Vector3 emitter;
  float size = 0.25f, life = 1.2f, fade_start = 0.75f;
  int live = 0;
  int last_used = 0;
};

// n sparks at the emitter moving at speed s in random directions, each in
// the first free slot from the last one used onwards; stops when none is
// free.
void BurstSparks(Sparks& sparks, SceneRandom& random, float speed = 0.7f, int count = 50);
// Ages and moves the sparks by t = dt x 0.1, dimming them after their fade
// start and ending them at their life.
void StepSparks(Sparks& sparks, float t);
// Draws the live sparks as camera-facing quads lit by their brightness,
// without writing depth.
void DrawSparks(const Sparks& sparks, platform::gfx::Device* device,
                platform::gfx::Surface* texture, const platform::gfx::Matrix& view);

}  // namespace saver::world
