/*
 * Draws screen-space overlays over the finished 3D frame: the clock and frame rate as rows of
 * per-character quads, and glyph text cut from a font sheet. A character quad is set up with
 * InitQuad, placed with SetQuadRect in fractions of the viewport, then drawn twice by
 * DrawOverlayQuad, first darkening the background with a mask and then adding colour. CountFrame
 * keeps the process-wide FrameRate that DrawOverlay reads. CutGlyphFont must run before
 * DrawAddedGlyphs, since it fills the glyph textures, their ink boxes and the viewport size that
 * glyph quads are scaled by.
 */
#include "saver/engine/overlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/system/system.h"
#include "saver/engine/renderer.h"

namespace saver::engine {
namespace gfx = platform::gfx;

namespace {

constexpr float kCellWidth = 0.037f;
constexpr float kCellHeight = 0.048f;
// Slots after the ten digits: ':' is ten codes after '0', and the point slot takes every character
// below '0'.
constexpr int kColonIndex = 10;
constexpr int kPointIndex = 11;

void DrawQuadOnce(gfx::Device* device, OverlayQuad& quad) {
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_TLVERTEX, quad.v.data(), 4, 0);
}

void DrawText(gfx::Device* device, const std::array<TextureSlot, 12>& characters,
              const gfx::Viewport& viewport, const char* text, float x, float y) {
  OverlayQuad quad;
  InitQuad(quad);
  // The cell position comes from the character's place in the string, so a skipped character
  // leaves an empty cell; for "12:34" at x 0.7 the colon sits at 0.7 + 2 * 0.037 = 0.774.
  for (int i = 0; text[i]; ++i) {
    const int index = OverlayCharIndex(text[i]);
    if (index > kPointIndex) continue;  // no texture for it
    SetQuadRect(quad, viewport, x + static_cast<float>(i) * kCellWidth, y, kCellWidth, kCellHeight);
    gfx::Surface* texture = characters[static_cast<std::size_t>(index)].get();
    // The same texture serves as mask and colour, so its bright parts first clear the background
    // and then receive the texture.
    DrawOverlayQuad(device, quad, texture, texture);
  }
}

}  // namespace

void InitQuad(OverlayQuad& quad) {
  static constexpr float kTexCoords[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    gfx::TLVertex& v = quad.v[i];
    v.z = 0.99f;
    v.rhw = 0.5f;
    v.color = 0xFFFFFFFFu;
    v.specular = 0;
    v.tu = kTexCoords[i][0];
    v.tv = kTexCoords[i][1];
  }
}

void SetQuadRect(OverlayQuad& quad, const gfx::Viewport& viewport, float x, float y, float w,
                 float h) {
  const auto X = static_cast<float>(viewport.x), Y = static_cast<float>(viewport.y);
  const auto W = static_cast<float>(viewport.width), H = static_cast<float>(viewport.height);
  // Screen y grows downward, so the bottom vertices use y + h. With an 800 x 600 viewport at (0,
  // 0), x 0.7 and y 0.92 give left 560, right 589.6, top 552 and bottom 580.8.
  quad.v[0].x = X + W * x;
  quad.v[0].y = Y + H * (y + h);
  quad.v[1].x = X + W * x;
  quad.v[1].y = Y + H * y;
  quad.v[2].x = X + W * (x + w);
  quad.v[2].y = Y + H * (y + h);
  quad.v[3].x = X + W * (x + w);
  quad.v[3].y = Y + H * y;
}

void DrawOverlayQuad(gfx::Device* device, OverlayQuad& quad, gfx::Surface* mask,
                     gfx::Surface* color) {
  // The passes must run in this order: the first multiplies the background by one minus the mask
  // colour, the second writes the colour texture plus the background scaled by its alpha. Both
  // blend states and the colour texture stay set afterwards.
  device->SetTexture(0, mask);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ZERO);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_INVSRCCOLOR);
  DrawQuadOnce(device, quad);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_SRCALPHA);
  device->SetTexture(0, color);
  DrawQuadOnce(device, quad);
}

FrameRate& GlobalFrameRate() {
  static FrameRate rate;
  return rate;
}

void CountFrame(FrameRate& rate, std::uint32_t render_start_ms, std::uint32_t now_ms) {
  // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond counter.
  // Example: 30 frames of 35 ms reach 1050 ms, giving fps = 30 * 1000 / 1050, about 28.57, and the
  // counts restart.
  rate.accumulated_ms += static_cast<float>(now_ms - render_start_ms);
  rate.frames += 1;
  if (rate.accumulated_ms > 1000.0f) {
    rate.fps = rate.frames * 1000.0f / rate.accumulated_ms;
    rate.accumulated_ms = 0;
    rate.frames = 0;
  }
}

void CountFrame(std::uint32_t render_start_ms) {
  CountFrame(GlobalFrameRate(), render_start_ms, platform::system::timeGetTime());
}

std::string ClockText(const std::tm& local_time) {
  char text[16];
  // The % 100 keeps each field to two digits, so the text is eight characters and fits the buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local_time.tm_hour % 100,
                local_time.tm_min % 100, local_time.tm_sec % 100);
  return text;
}

int OverlayCharIndex(char c) {
  // Going through unsigned char keeps bytes above 127 positive, so they land past the point slot
  // and are skipped rather than drawn as a point.
  const int index = static_cast<unsigned char>(c) - '0';
  return index < 0 ? kPointIndex : index;
}

void DrawOverlay(gfx::Device* device, const std::array<TextureSlot, 12>& characters, float fps,
                 const std::tm& local_time, bool show_time, bool show_fps) {
  if (!device) return;
  const std::string clock = ClockText(local_time);
  gfx::Viewport viewport;
  device->GetViewport(&viewport);
  // With depth testing off the overlay draws over the scene wherever it is; both states stay set
  // for what draws next.
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  if (show_time) DrawText(device, characters, viewport, clock.c_str(), 0.7f, 0.92f);
  if (show_fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%1.2f", static_cast<double>(fps));
    DrawText(device, characters, viewport, text, 0.01f, 0.01f);
  }
  static_assert(kColonIndex == ':' - '0');
}

void DrawOverlay(const saver::SaverSettings& settings) {
  gfx::Device* device = GetDevice();
  if (!device) return;
  const std::time_t now = static_cast<std::time_t>(platform::system::WallClockNow());
  std::tm local{};
  localtime_r(&now, &local);
  DrawOverlay(device, Textures().characters, GlobalFrameRate().fps, local, settings.ShowTime != 0,
              settings.ShowFPS != 0);
}

GlyphInk FindGlyphInk(const gfx::Surface& image) {
  const std::uint32_t width = image.desc().width, height = image.desc().height;
  std::uint32_t x0 = width, x1 = 0, y0 = height, y1 = 0;
  bool inked = false;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      if (image.ReadRgb(x, y) == 0) continue;
      inked = true;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (!inked) return {0.0f, 0.0f, 0.0f, 0.0f};
  const auto span = [](std::uint32_t first, std::uint32_t last, std::uint32_t size, float& from,
                       float& to) {
    // Otherwise the range reaches the centres of the texels just outside the ink. Example: width
    // 16 with ink in columns 4..9 gives u0 = 3.5 / 16 = 0.21875 and u1 = 10.5 / 16 = 0.65625.
    if (first == 0 || last + 1 == size) return;  // stays whole
    from = (static_cast<float>(first) - 0.5f) / static_cast<float>(size);
    to = (static_cast<float>(last) + 1.5f) / static_cast<float>(size);
  };
  GlyphInk ink;
  span(x0, x1, width, ink.u0, ink.u1);
  span(y0, y1, height, ink.v0, ink.v1);
  return ink;
}

void CutGlyphFont(GlyphFont& font, gfx::Device* device) {
  gfx::SurfaceDesc desc;
  // Cells per row is the sheet width divided by the cell width, rounded down; a missing sheet, a
  // failed query or a sheet narrower than one cell leaves no glyphs to cut.
  if (font.sheet && gfx::SUCCEEDED(font.sheet->GetSurfaceDesc(&desc))) {
    font.sheet_width = desc.width;
    font.sheet_height = desc.height;
    font.cells_per_row = desc.width / font.cell_width;
  } else {
    font.sheet_width = font.sheet_height = 0;
    font.cells_per_row = 0;
  }
  if (font.cells_per_row == 0) font.glyph_count = 0;
  for (auto& g : font.glyphs) g.reset();
  font.ink.fill(GlyphInk{});
  for (int i = 0; i < font.glyph_count; ++i) {
    TextureSlot& glyph = font.glyphs[static_cast<std::size_t>(i)];
    if (gfx::FAILED(CreateBlankTexture(glyph, device, font.glyph_width, font.glyph_height)))
      continue;
    const auto row = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) / font.cells_per_row);
    const auto column =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(i) % font.cells_per_row);
    const auto cw = static_cast<std::int32_t>(font.cell_width);
    const auto ch = static_cast<std::int32_t>(font.cell_height);
    // Cells are numbered along rows: with 16 cells per row, glyph 20 is row 1, column 4, read from
    // (64, 24) to (80, 48) and squeezed into the glyph texture.
    const gfx::Rect source{column * cw, row * ch, (column + 1) * cw, (row + 1) * ch};
    const gfx::Rect target{0, 0, static_cast<std::int32_t>(font.glyph_width),
                           static_cast<std::int32_t>(font.glyph_height)};
    // The ink is measured on the squeezed glyph, so it matches the texture that is drawn; a failed
    // copy keeps the whole box.
    if (gfx::SUCCEEDED(glyph->Blt(&target, font.sheet.get(), &source, gfx::DDBLT_WAIT)))
      font.ink[static_cast<std::size_t>(i)] = FindGlyphInk(*glyph);
  }
  gfx::Viewport viewport;
  if (device && gfx::SUCCEEDED(device->GetViewport(&viewport))) {
    font.viewport_width = viewport.width;
    font.viewport_height = viewport.height;
  }
}

int GlyphIndex(int code, int glyph_count) {
  if (code < 32) code = 32;
  const int index = code - 32;
  // Example: 'A' (65) gives 33; 200 gives 168, past the glyphs, and falls back to 31.
  return index >= kGlyphCount || index >= glyph_count ? 31 : index;
}

std::uint32_t GlyphColor(int red, int green, int blue, int alpha) {
  auto channel = [alpha](int c) {
    // Red 255, green 128, blue 0 at alpha 128 give 128, 64 and 0, that is 0x00804000; the top byte
    // stays zero.
    return static_cast<std::uint32_t>(std::clamp(c * alpha / 255, 0, 255));
  };
  return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

void DrawAddedGlyphs(const GlyphFont& font, gfx::Device* device, std::span<const GlyphCell> cells) {
  if (!device) return;
  gfx::Viewport viewport;
  device->GetViewport(&viewport);
  const auto X = static_cast<float>(viewport.x), Y = static_cast<float>(viewport.y);
  // The placement starts at the current viewport's corner but scales by the size recorded when the
  // font was cut.
  const auto W = static_cast<float>(font.viewport_width), H = static_cast<float>(font.viewport_height);
  // Ends exact, so whole cells cover the same pixels as before the cut.
  const auto lerp = [](float from, float to, float t) {
    return t <= 0.0f ? from : t >= 1.0f ? to : from + (to - from) * t;
  };
  std::array<std::vector<gfx::TLVertex>, kGlyphCount> by_glyph;
  for (const GlyphCell& cell : cells) {
    const auto index = static_cast<std::size_t>(GlyphIndex(cell.code, font.glyph_count));
    const GlyphInk ink = font.glyph_count > 0 ? font.ink[index] : GlyphInk{};
    if (ink.empty()) continue;
    const float left = X + W * cell.x, right = X + W * (cell.x + cell.w);
    const float top = Y + H * cell.y, bottom = Y + H * (cell.y + cell.h);
    const auto corner = [&](float u, float v) {
      // Position and texture coordinate move by the same fraction, so a cut quad maps each texel
      // to the same pixels as the whole cell; with u0 0.25 on a cell from 100 to 132 pixels, the
      // left edge moves to 108 and samples u 0.25 there as before.
      return gfx::TLVertex{lerp(left, right, u), lerp(top, bottom, v), 0.99f, 0.5f, cell.colour, 0, u, v};
    };
    // The two triangles of the strip bottom-left, top-left, bottom-right, top-right.
    const gfx::TLVertex bl = corner(ink.u0, ink.v1), tl = corner(ink.u0, ink.v0),
                        br = corner(ink.u1, ink.v1), tr = corner(ink.u1, ink.v0);
    // Cells sharing a glyph are batched, so each glyph texture is bound and drawn once however
    // many cells use it.
    by_glyph[index].insert(by_glyph[index].end(), {bl, tl, br, br, tl, tr});
  }
  for (std::size_t index = 0; index < by_glyph.size(); ++index) {
    const std::vector<gfx::TLVertex>& triangles = by_glyph[index];
    if (triangles.empty()) continue;
    device->SetTexture(0, font.glyphs[index].get());
    device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_TLVERTEX, triangles.data(),
                          static_cast<std::uint32_t>(triangles.size()), 0);
  }
}

}  // namespace saver::engine
