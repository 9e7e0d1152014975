#pragma once
// Screen-space quads over the 3D scene: the clock and frame-rate overlay
// (one texture per character) and the glyph font (a sheet of 90 character
// cells cut into one texture per glyph) used by the scene's code effects.
// Quads are four pre-transformed vertices drawn as a triangle strip,
// placed in fractions of the viewport.

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "saver/engine/textures.h"
#include "saver/engine/saver_settings.h"

namespace saver::engine {

// Four vertices in the order bottom-left, top-left, bottom-right, top-right.
struct OverlayQuad {
  std::array<platform::gfx::TLVertex, 4> v{};
};

// The fixed parts: z 0.99, rhw 0.5, opaque white, no specular, texture
// corners (0,1) (0,0) (1,1) (1,0).
void InitQuad(OverlayQuad& quad);
// x, y, w, h are fractions of the viewport.
void SetQuadRect(OverlayQuad& quad, const platform::gfx::Viewport& viewport, float x, float y,
                 float w, float h);
// Mask pass (ZERO, INVSRCCOLOR) then colour pass (ONE, SRCALPHA): the
// background is darkened by the mask's brightness, then the colour added.
void DrawOverlayQuad(platform::gfx::Device* device, OverlayQuad& quad,
                     platform::gfx::Surface* mask, platform::gfx::Surface* color);

// Frame rate over rendering time only.
struct FrameRate {
  float fps = 0;
  float accumulated_ms = 0;
  float frames = 0;
};
// The process's frame-rate state.
FrameRate& GlobalFrameRate();
// Adds one frame that rendered from render_start_ms to now_ms; updates fps
// once strictly more than 1000 ms accumulated.
void CountFrame(FrameRate& rate, std::uint32_t render_start_ms, std::uint32_t now_ms);
// The host's call after EndScene: the global state and timeGetTime().
void CountFrame(std::uint32_t render_start_ms);

// The clock text "hh:mm:ss" (24 hours) of a local time.
std::string ClockText(const std::tm& local_time);
// Index of an overlay character: '0'..'9' -> 0..9, ':' -> 10, anything
// below '0' (the '.') -> 11.
int OverlayCharIndex(char c);

// Draws the clock (8 cells at x 0.7 + i * 0.037, y 0.92) and the frame rate
// ("%1.2f", cells at x 0.01 + i * 0.037, y 0.01), each cell 0.037 x 0.048 of
// the viewport, with the character textures (0-9, ':', '.'). Leaves z
// testing off and alpha blending on.
void DrawOverlay(platform::gfx::Device* device, const std::array<TextureSlot, 12>& characters,
                 float fps, const std::tm& local_time, bool show_time, bool show_fps);
// The host's call: the renderer's device and characters, the global frame
// rate and the wall clock.
void DrawOverlay(const saver::SaverSettings& settings);

inline constexpr int kGlyphCount = 90;

// The part of a glyph image that a sample can draw anything from, in
// texture coordinates: its inked (non-black) texels and one texel round
// them, since a bilinear sample beside ink reads it. An axis with ink on an
// edge stays whole: a wrapping sample there reads the opposite edge.
// Empty for a blank image. Quads cut to it draw what the whole image draws
// wherever black adds nothing (added light).
struct GlyphInk {
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  bool empty() const { return u0 >= u1 || v0 >= v1; }
};
GlyphInk FindGlyphInk(const platform::gfx::Surface& image);

struct GlyphFont {
  int glyph_count = kGlyphCount;
  std::uint32_t glyph_width = 16, glyph_height = 16;
  std::uint32_t cell_width = 16, cell_height = 24;
  std::uint32_t cells_per_row = 0;
  std::uint32_t sheet_width = 0, sheet_height = 0;
  TextureSlot sheet;  // TEXTURES 208
  std::array<TextureSlot, kGlyphCount> glyphs;
  std::array<GlyphInk, kGlyphCount> ink;  // of each glyph (whole when not cut)
  float spacing = 0.7f;
  std::uint32_t viewport_width = 0, viewport_height = 0;
};

// Cuts the sheet's 16 x 24 cells into 16 x 16 glyph textures (squeezed).
// Without a sheet the glyph count becomes 0 and nothing is cut.
void CutGlyphFont(GlyphFont& font, platform::gfx::Device* device);
// Glyph index of a character code: below 32 counts as 32; index code - 32,
// and an index the font does not have (90 or more, or any index when no
// glyphs were cut) becomes 31 ('?').
int GlyphIndex(int code, int glyph_count = kGlyphCount);
// Colour of a glyph quad: each channel * alpha / 255, as 0x00RRGGBB.
std::uint32_t GlyphColor(int red, int green, int blue, int alpha);
// A glyph cell of DrawAddedGlyphs: character code, colour (GlyphColor) and
// place (x, y, w, h in fractions of the recorded viewport size).
struct GlyphCell {
  int code = 32;
  std::uint32_t colour = 0;
  float x = 0, y = 0, w = 0, h = 0;
};
// Draws the cells as screen quads of added light (the blend states are the
// caller's): one draw per glyph image, each cell cut to its image's ink.
// Added light makes the cells' order and black parts change nothing.
void DrawAddedGlyphs(const GlyphFont& font, platform::gfx::Device* device,
                     std::span<const GlyphCell> cells);

}  // namespace saver::engine
