#pragma once
// The code rain of the coded world: 850 glyph streams falling through a
// box that always surrounds the viewer, inside a large cube whose faces
// show code pictures scrolling sideways.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "saver/engine/overlay.h"
#include "saver/world/frame_view.h"
#include "saver/world/scene_random.h"

namespace saver::world {

using platform::gfx::Vector3;

inline constexpr int kRainStreamCount = 850;
inline constexpr int kRainMaxLength = 42;
inline constexpr float kRainBoxX = 75.0f, kRainBoxY = 120.0f, kRainBoxZ = 75.0f;
inline constexpr float kRainCell = 0.75f;
inline constexpr float kRainViewAngle = 35.0f;  // degrees either side of the view

struct RainStream {
  Vector3 position;   // of the head, inside the box
  int length = 5;     // 5..42
  float speed = 1;    // 1..3
  float offset = 0;   // fall not yet taken into whole cells
  std::array<std::uint8_t, kRainMaxLength> glyphs{};  // indices 1..64
};

struct CodeRain {
  std::vector<RainStream> streams;
};

// 850 streams spread uniformly over the box.
void InitCodeRain(CodeRain& rain, SceneRandom& random);
// Falls by t x 35 x speed cells (whole cells move the head down, wrapping
// in the box's height) and renews each glyph with chance 0.15.
void StepCodeRain(CodeRain& rain, float t, SceneRandom& random);

// Where a stream's head is drawn: wrapped around the eye on every axis, so
// that the box is centred on the viewer.
Vector3 RainHeadAround(const RainStream& stream, const Vector3& eye);
// Whether the point lies within the view angle of the view direction.
bool WithinView(const Vector3& point, const Vector3& eye, const Vector3& direction);
// Whether the frame draws the stream: its head or its tail within the view.
bool StreamInView(const RainStream& stream, const FrameView& view);

// Draws the streams in view glyph by glyph as quads facing the eye,
// gathered into one draw per glyph image. alpha (0..255) scales every
// colour; the rain is added to the frame.
void DrawCodeRain(const CodeRain& rain, platform::gfx::Device* device, const engine::GlyphFont& font,
                  const FrameView& view, float alpha);

// Colour of glyph k of a stream of n glyphs: the head pale, the tail green
// and fading over its second half.
std::uint32_t RainGlyphColour(int k, int n, float alpha);

// The cube round the rain: six inward faces of half-size 350, each with its
// own code picture, drawn about the eye (the view's translation removed).
struct CodeBox {
  float u_offset = 0;
};
// Scrolls the faces' pictures by -dt x 0.1, jumping back by 5 below -5.
void StepCodeBox(CodeBox& box, float dt);
// Leaves view on the device.
void DrawCodeBox(const CodeBox& box, platform::gfx::Device* device,
                 const std::array<platform::gfx::Surface*, 6>& faces, const platform::gfx::Matrix& view,
                 float alpha);

}  // namespace saver::world
