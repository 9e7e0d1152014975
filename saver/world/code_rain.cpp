/*
 * Simulates and draws the code rain and the picture cube around it. Stream heads are stored inside
 * a box. StepCodeRain drops each head by whole cells and renews glyphs, and drawing wraps each
 * head to the copy of the box centred on the eye, so the rain never runs out around the viewer.
 * DrawCodeRain culls streams outside the view cone and gathers glyph quads into one vertex list
 * per glyph image. It then issues one draw per image.
 */
#include "saver/world/code_rain.h"

#include <algorithm>
#include <cmath>

#include "saver/world/code_drawing.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

constexpr int kRainGlyphImages = 64;

// Maps value into [-span/2, span/2): in a span of 75, 50 gives -25 and -90 gives -15.
float WrapAround(float value, float span) {
  return value - span * std::floor((value + span * 0.5f) / span);
}

float WrapInto(float value, float span) { return value - span * std::floor(value / span); }

std::uint32_t Argb(float r, float g, float b) {
  auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// A cell facing the camera, cut to the part of its image that adds light
// (the rest is black and adds nothing, so the picture is the same with
// about half the pixels).
void PushQuad(std::vector<gfx::LVertex>& out, const Vector3& centre, const Vector3& right,
              const Vector3& up, std::uint32_t colour, const engine::GlyphInk& ink) {
  // Texture (0, 0) is the cell's top left corner, (1, 1) its bottom right.
  const Vector3 corner = centre - right * (kRainCell * 0.5f) + up * (kRainCell * 0.5f);
  // down runs against up because v grows downwards in the texture.
  const Vector3 across = right * kRainCell, down = up * -kRainCell;
  auto v = [&](float tu, float tv) {
    const Vector3 p = corner + across * tu + down * tv;
    return gfx::LVertex{p.x, p.y, p.z, colour, 0, tu, tv};
  };
  // Two triangles cover the ink rectangle only, both with the same winding. Each glyph adds six
  // vertices to the triangle list.
  out.insert(out.end(), {v(ink.u0, ink.v1), v(ink.u0, ink.v0), v(ink.u1, ink.v1), v(ink.u1, ink.v1),
                         v(ink.u0, ink.v0), v(ink.u1, ink.v0)});
}

}  // namespace

void InitCodeRain(CodeRain& rain, SceneRandom& random) {
  rain.streams.assign(kRainStreamCount, RainStream{});
  for (RainStream& s : rain.streams) {
    s.position = {random.Unit() * kRainBoxX, random.Unit() * kRainBoxY, random.Unit() * kRainBoxZ};
    // Unit × 37 + 5 truncates to 5..41 while Unit stays below 1. The clamp keeps the length within
    // the glyph array's size.
    s.length = std::clamp(static_cast<int>(random.Unit() * 37.0f + 5.0f), 5, kRainMaxLength);
    s.speed = random.Unit() * 2.0f + 1.0f;
    s.offset = 0.0f;
    for (auto& g : s.glyphs) g = static_cast<std::uint8_t>(1 + random.Below(60));
  }
}

void StepCodeRain(CodeRain& rain, float t, SceneRandom& random) {
  for (RainStream& s : rain.streams) {
    // Example: an offset of 0.4 plus a fall of 1.5 cells gives 1.9, so the head drops one 0.75
    // cell and 0.9 is carried to later frames.
    s.offset += t * 35.0f * s.speed;
    const float cells = std::floor(s.offset);
    s.offset -= cells;
    s.position.y = WrapInto(s.position.y - cells * kRainCell, kRainBoxY);
    for (int k = 0; k < s.length; ++k)
      if (random.Unit() > 0.85f) s.glyphs[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(5 + random.Below(60));
  }
}

Vector3 RainHeadAround(const RainStream& stream, const Vector3& eye) {
  const Vector3 d = stream.position - eye;
  // Example: eye x 100 and stream x 10 give -90, which wraps to -15. The head is drawn at x 85,
  // the nearest copy of the stream.
  return eye + Vector3{WrapAround(d.x, kRainBoxX), WrapAround(d.y, kRainBoxY), WrapAround(d.z, kRainBoxZ)};
}

bool WithinView(const Vector3& point, const Vector3& eye, const Vector3& direction) {
  const Vector3 d = point - eye;
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float dir_len = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                  direction.z * direction.z);
  // A point at the eye, or a zero direction, counts as in view rather than dividing by zero.
  if (len <= 0.0f || dir_len <= 0.0f) return true;
  const float cosine = (d.x * direction.x + d.y * direction.y + d.z * direction.z) / (len * dir_len);
  // Cone test on the cosine of the angle: cos 35° is about 0.819.
  return cosine >= std::cos(kRainViewAngle * gfx::kDegreesToRadians);
}

std::uint32_t RainGlyphColour(int k, int n, float alpha) {
  const float a = std::clamp(alpha, 0.0f, 255.0f) / 255.0f;
  if (k == 0) return Argb(131 * a, 252 * a, 188 * a);
  // Example: n 10 and k 8 give v 0.4 and, at full alpha, colour (8, 104, 8). Any k up to 5 stays
  // at (20, 224, 20).
  const float v = k <= n / 2 ? 1.0f : static_cast<float>(n - k) * 2.0f / static_cast<float>(n);
  return Argb(20 * v * a, (200 * v + 24) * a, 20 * v * a);
}

bool StreamInView(const RainStream& stream, const FrameView& view) {
  const Vector3 head = RainHeadAround(stream, view.eye);
  // The tail lies length - 1 cells above the head, so a stream is kept if either end is inside the
  // cone.
  const Vector3 tail = head + Vector3{0, kRainCell * static_cast<float>(stream.length - 1), 0};
  return WithinView(head, view.eye, view.direction) || WithinView(tail, view.eye, view.direction);
}

void DrawCodeRain(const CodeRain& rain, gfx::Device* device, const engine::GlyphFont& font,
                  const FrameView& frame, float alpha) {
  // One vertex list per glyph image, with slot 0 left unused so images index from 1.
  std::array<std::vector<gfx::LVertex>, kRainGlyphImages + 1> by_image;
  const gfx::Matrix& view = frame.view;
  const Vector3& eye = frame.eye;
  // The view matrix's first two columns are the camera's right and up axes in world space, so
  // quads built on them face the eye.
  const Vector3 right{view._11, view._21, view._31}, up{view._12, view._22, view._32};
  // The ink of each image; whole cells without a font (untextured quads).
  std::array<engine::GlyphInk, kRainGlyphImages + 1> ink{};
  for (int image = 1; image <= kRainGlyphImages && font.glyph_count > 0; ++image)
    ink[static_cast<std::size_t>(image)] =
        font.ink[static_cast<std::size_t>(engine::GlyphIndex(32 + image, font.glyph_count))];
  for (const RainStream& s : rain.streams) {
    if (!StreamInView(s, frame)) continue;
    const Vector3 head = RainHeadAround(s, eye);
    for (int k = 0; k < s.length; ++k) {
      // The clamp keeps any stored glyph inside the 1..64 image range and so inside both arrays.
      const auto image = static_cast<std::size_t>(
          std::clamp<int>(s.glyphs[static_cast<std::size_t>(k)], 1, kRainGlyphImages));
      if (ink[image].empty()) continue;
      PushQuad(by_image[image], head + Vector3{0, kRainCell * static_cast<float>(k), 0}, right, up,
               RainGlyphColour(k, s.length, alpha), ink[image]);
    }
  }
  if (!device) return;
  // The glyphs carry their own colour: no lighting.
  device->SetRenderState(gfx::D3DRENDERSTATE_LIGHTING, 0);
  BeginAddedLight(device);
  for (int image = 1; image <= kRainGlyphImages; ++image) {
    const auto& quads = by_image[static_cast<std::size_t>(image)];
    if (quads.empty()) continue;
    // Image i is the font's character 32 + i.
    const int index = engine::GlyphIndex(32 + image, font.glyph_count);
    device->SetTexture(0, font.glyph_count > 0 ? font.glyphs[static_cast<std::size_t>(index)].get() : nullptr);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_LVERTEX, quads.data(),
                          static_cast<std::uint32_t>(quads.size()), 0);
  }
  EndAddedLight(device);
  device->SetRenderState(gfx::D3DRENDERSTATE_LIGHTING, 1);
}

void StepCodeBox(CodeBox& box, float dt) {
  box.u_offset -= dt * 0.1f;
  while (box.u_offset < -5.0f) box.u_offset += 5.0f;
}

void DrawCodeBox(const CodeBox& box, gfx::Device* device,
                 const std::array<gfx::Surface*, 6>& faces, const gfx::Matrix& view, float alpha) {
  if (!device) return;
  constexpr float h = 350.0f;
  // Corners of each face seen from inside, in triangle-strip order.
  static const Vector3 kFaces[6][4] = {
      {{h, -h, -h}, {h, h, -h}, {h, -h, h}, {h, h, h}},      // +x
      {{-h, -h, h}, {-h, h, h}, {-h, -h, -h}, {-h, h, -h}},  // -x
      {{h, -h, h}, {h, h, h}, {-h, -h, h}, {-h, h, h}},      // +z
      {{-h, -h, -h}, {-h, h, -h}, {h, -h, -h}, {h, h, -h}},  // -z
      {{-h, h, -h}, {-h, h, h}, {h, h, -h}, {h, h, h}},      // top
      {{-h, -h, h}, {-h, -h, -h}, {h, -h, h}, {h, -h, -h}},  // bottom
  };
  gfx::Matrix centred = view;
  // Clearing the translation draws the cube about the eye, so it never gets nearer as the camera
  // moves.
  centred._41 = centred._42 = centred._43 = 0.0f;
  device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, centred);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  // The faces are seen from inside, so culling is off. Depth writes are off so that anything drawn
  // later is not hidden behind the cube.
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 0);
  const float a = std::clamp(alpha, 0.0f, 255.0f);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, Argb(a, a, a));
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (std::size_t f = 0; f < 6; ++f) {
    std::array<gfx::Vertex, 4> quad{};
    for (std::size_t k = 0; k < 4; ++k) {
      const Vector3& p = kFaces[f][k];
      // Normals point inwards to the centre. u_offset shifts u only, scrolling the pictures
      // sideways.
      quad[k] = {p.x, p.y, p.z, -p.x / h, -p.y / h, -p.z / h, uv[k][0] + box.u_offset, uv[k][1]};
    }
    device->SetTexture(0, faces[f]);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_VERTEX, quad.data(), 4, 0);
  }
  // Restores culling, depth writes and the full view for the drawing that follows. The world
  // transform stays identity.
  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, view);
}

}  // namespace saver::world
