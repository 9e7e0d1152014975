// Clock and frame-rate overlay, frame counting, glyph font.
#include "saver/engine/overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/renderer.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;

// Each test runs on a 1000 x 500 preview renderer with twelve 8 x 8 blank character textures and
// an open scene whose call log was just cleared. TearDown ends the scene and releases the textures
// before stopping the renderer.
struct OverlayTest : ::testing::Test {
  void SetUp() override {
    window.width = 1000;
    window.height = 500;
    RendererOptions options;
    options.preview = true;
    ASSERT_EQ(StartRenderer(window, saver::SaverSettings{}, options, {}), 0);
    device = GetDevice();
    for (auto& c : characters) ASSERT_EQ(CreateBlankTexture(c, device, 8, 8), 0);
    ASSERT_EQ(device->BeginScene(), 0);
    backend->ClearCalls();
  }
  void TearDown() override {
    device->EndScene();
    for (auto& c : characters) c.reset();
    StopRenderer();
  }

  // Index of the character texture each DrawPrimitive used.
  std::vector<int> DrawnCharacters() {
    std::vector<int> out;
    // Argument 4 of a recorded draw is the bound texture's serial; a draw bound to none of the
    // twelve adds nothing.
    for (const auto& c : backend->CallsNamed("DrawPrimitive")) {
      for (int i = 0; i < 12; ++i)
        if (c.arg(4) == double(characters[static_cast<std::size_t>(i)]->serial())) out.push_back(i);
    }
    return out;
  }
  std::vector<gfx::TLVertex> QuadOf(const gfx::Call& c) {
    std::vector<gfx::TLVertex> v(4);
    std::memcpy(v.data(), c.data.data(), 4 * sizeof(gfx::TLVertex));
    return v;
  }

  gfx::ScopedRecordingBackend backend;
  platform::scrnsave::SaverWindow window;
  gfx::Device* device = nullptr;
  std::array<TextureSlot, 12> characters;
};

// SetQuadRect takes left, top, width and height as viewport fractions. Left is 10 + 0.25 * 200 =
// 60, top 20 + 0.5 * 100 = 70, right 60 + 100 = 160 and bottom 70 + 25 = 95. Corners run
// bottom-left, top-left, bottom-right, top-right for a strip, with tv 1 at the bottom.
TEST(OverlayQuad, PlacedInViewportFractions) {
  OverlayQuad q;
  InitQuad(q);
  const gfx::Viewport vp{10, 20, 200, 100, 0, 1};
  SetQuadRect(q, vp, 0.25f, 0.5f, 0.5f, 0.25f);
  const float want[4][4] = {  // x, y, tu, tv
      {60, 95, 0, 1}, {60, 70, 0, 0}, {160, 95, 1, 1}, {160, 70, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(q.v[i].x, want[i][0]);
    EXPECT_FLOAT_EQ(q.v[i].y, want[i][1]);
    EXPECT_EQ(q.v[i].tu, want[i][2]);
    EXPECT_EQ(q.v[i].tv, want[i][3]);
    EXPECT_FLOAT_EQ(q.v[i].z, 0.99f);
    EXPECT_EQ(q.v[i].rhw, 0.5f);
    EXPECT_EQ(q.v[i].color, 0xFFFFFFFFu);
    EXPECT_EQ(q.v[i].specular, 0u);
  }
}

// The first texture is drawn with blend factors ZERO and INVSRCCOLOR and the second with ONE and
// SRCALPHA, each as one strip of four pre-transformed vertices.
TEST_F(OverlayTest, QuadIsDrawnAsMaskThenColour) {
  OverlayQuad q;
  InitQuad(q);
  DrawOverlayQuad(device, q, characters[1].get(), characters[2].get());
  EXPECT_EQ(backend->names(),
            (std::vector<std::string>{"SetTexture", "SetRenderState", "SetRenderState",
                                      "DrawPrimitive", "SetRenderState", "SetRenderState",
                                      "SetTexture", "DrawPrimitive"}));
  const auto rs = backend->CallsNamed("SetRenderState");
  EXPECT_EQ(rs[0].arg(1), gfx::D3DBLEND_ZERO);
  EXPECT_EQ(rs[1].arg(1), gfx::D3DBLEND_INVSRCCOLOR);
  EXPECT_EQ(rs[2].arg(1), gfx::D3DBLEND_ONE);
  EXPECT_EQ(rs[3].arg(1), gfx::D3DBLEND_SRCALPHA);
  const auto draws = backend->CallsNamed("DrawPrimitive");
  EXPECT_EQ(draws[0].arg(0), gfx::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draws[0].arg(1), gfx::D3DFVF_TLVERTEX);
  EXPECT_EQ(draws[0].arg(2), 4);
  EXPECT_EQ(DrawnCharacters(), (std::vector<int>{1, 2}));
}

TEST_F(OverlayTest, ClockOneSecondBeforeMidnight) {
  std::tm t{};
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  EXPECT_EQ(ClockText(t), "23:59:59");
  // Digit d uses texture d, ':' uses texture 10 and '.' uses texture 11. Depth testing is switched
  // off and alpha blending on before any character is drawn.
  DrawOverlay(device, characters, 0, t, /*time=*/true, /*fps=*/false);
  const auto rs = backend->CallsNamed("SetRenderState");
  EXPECT_EQ(rs[0].arg(0), gfx::D3DRENDERSTATE_ZENABLE);
  EXPECT_EQ(rs[0].arg(1), gfx::D3DZB_FALSE);
  EXPECT_EQ(rs[1].arg(0), gfx::D3DRENDERSTATE_ALPHABLENDENABLE);
  EXPECT_EQ(rs[1].arg(1), 1);
  // Two passes per character, each with the same texture.
  EXPECT_EQ(DrawnCharacters(),
            (std::vector<int>{2, 2, 3, 3, 10, 10, 5, 5, 9, 9, 10, 10, 5, 5, 9, 9}));
  const auto draws = backend->CallsNamed("DrawPrimitive");
  // Cell i = 7 at x 0.7 + 7 * 0.037, y 0.92, size 0.037 x 0.048.
  const auto last = QuadOf(draws.back());
  // Worked: left 1000 * 0.959 = 959, top 500 * 0.92 = 460, right 1000 * 0.996 = 996, bottom 500 *
  // 0.968 = 484. Vertex 1 is the top-left corner and vertex 2 the bottom-right.
  EXPECT_NEAR(last[1].x, 1000 * (0.7 + 7 * 0.037), 1e-3);
  EXPECT_NEAR(last[1].y, 500 * 0.92, 1e-3);
  EXPECT_NEAR(last[2].x, 1000 * (0.7 + 8 * 0.037), 1e-3);
  EXPECT_NEAR(last[2].y, 500 * (0.92 + 0.048), 1e-3);
}

TEST_F(OverlayTest, FrameRateWithFourDigits) {
  std::tm t{};
  // 1234.567 is shown rounded to two decimals as 1234.57, starting at (10, 5), which is 0.01 of
  // the 1000 x 500 viewport.
  DrawOverlay(device, characters, 1234.567f, t, /*time=*/false, /*fps=*/true);
  EXPECT_EQ(DrawnCharacters(),
            (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 11, 11, 5, 5, 7, 7}));
  const auto first = QuadOf(backend->CallsNamed("DrawPrimitive")[0]);
  EXPECT_NEAR(first[1].x, 10, 1e-3);
  EXPECT_NEAR(first[1].y, 5, 1e-3);
  backend->ClearCalls();
  DrawOverlay(device, characters, 0, t, false, false);
  EXPECT_TRUE(backend->CallsNamed("DrawPrimitive").empty());
}

// CountFrame adds only end minus start of each frame. 400 + 600 = 1000 ms is not more than a
// second, so fps stays 0; the third frame brings 1024 ms over three frames, giving 3 * 1000 /
// 1024, about 2.93, and the totals restart at zero.
TEST(FrameRate, UpdatesOnlyAfterMoreThanASecondOfRendering) {
  FrameRate rate;
  CountFrame(rate, 0, 400);
  CountFrame(rate, 5000, 5600);  // presenting time between frames does not count
  EXPECT_EQ(rate.fps, 0);
  EXPECT_EQ(rate.accumulated_ms, 1000);
  CountFrame(rate, 7000, 7024);
  EXPECT_FLOAT_EQ(rate.fps, 3 * 1000.0f / 1024.0f);
  EXPECT_EQ(rate.accumulated_ms, 0);
  EXPECT_EQ(rate.frames, 0);
  // The millisecond clock wraps.
  CountFrame(rate, 0xFFFFFFF0u, 5);
  EXPECT_EQ(rate.accumulated_ms, 21);
}

TEST(Glyphs, IndexAndColour) {
  // Codes 32 through 121 map to code - 32, so 65 gives 33. Codes below 32, negative ones included,
  // give 0, and codes above 121 give 31.
  const std::pair<int, int> cases[] = {{32, 0},  {10, 0},  {-56, 0}, {65, 33},
                                       {121, 89}, {122, 31}, {200, 31}};
  for (auto [code, index] : cases) EXPECT_EQ(GlyphIndex(code), index) << code;
  EXPECT_EQ(GlyphIndex(65, 0), 31);  // no glyphs cut
  // Red, green and blue are scaled by alpha / 255 with truncation, and the top byte stays 0. At
  // alpha 51, 255 becomes 0x33, 128 becomes 25 (0x19) and 10 becomes 2.
  EXPECT_EQ(GlyphColor(255, 128, 0, 255), 0x00FF8000u);
  EXPECT_EQ(GlyphColor(255, 128, 10, 51), 0x00331902u);
}

// With 8 glyphs at 4 per row, the 64 x 48 sheet has two rows of cells, each 16 wide and 24 tall.
// Glyph 5 is column 1 of row 1, source x 16..32 and y 24..48, so the white rectangle covers its
// top 8 rows.
TEST_F(OverlayTest, CutGlyphFontSqueezesCells) {
  GlyphFont font;
  // 64 x 48 sheet: 4 cells per row, 2 rows; cell (column 1, row 1) has a
  // white top third and black rest.
  ASSERT_EQ(CreateBlankTexture(font.sheet, device, 64, 48), 0);
  const gfx::Rect white{16, 24, 32, 32};
  font.sheet->ColorFill(&white, font.sheet->PackRgb(255, 255, 255));
  // Cell (column 2, row 1): a stroke clear of the cell's edges.
  const gfx::Rect stroke{36, 30, 40, 38};
  font.sheet->ColorFill(&stroke, font.sheet->PackRgb(255, 255, 255));
  font.glyph_count = 8;
  CutGlyphFont(font, device);
  EXPECT_EQ(font.cells_per_row, 4u);
  EXPECT_EQ(font.viewport_width, 1000u);
  ASSERT_TRUE(font.glyphs[5]);
  EXPECT_EQ(font.glyphs[5]->width(), 16u);
  EXPECT_EQ(font.glyphs[5]->height(), 16u);
  // 24 rows squeezed into 16: the 8 white source rows become rows 0..5.
  EXPECT_EQ(font.glyphs[5]->ReadRgb(3, 5), 0xFFFFFFu);
  EXPECT_EQ(font.glyphs[5]->ReadRgb(3, 6), 0u);
  EXPECT_EQ(font.glyphs[4]->ReadRgb(3, 0), 0u);
  EXPECT_FALSE(font.glyphs[8]);
  EXPECT_TRUE(font.ink[4].empty());  // an all-black cell
  EXPECT_EQ(font.ink[5].u1, 1.0f);   // ink on the edges: whole
  EXPECT_EQ(font.ink[5].v0, 0.0f);

  backend->ClearCalls();
  // Glyph 5 twice, the blank glyph 4 and glyph 6: one draw for both cells
  // of 5, none for 4.
  const GlyphCell cells[] = {{32 + 5, GlyphColor(200, 100, 50, 255), 0.5f, 0.5f, 0.1f, 0.1f},
                             {32 + 4, GlyphColor(255, 255, 255, 255), 0.2f, 0.2f, 0.1f, 0.1f},
                             {32 + 6, GlyphColor(255, 255, 255, 255), 0.3f, 0.2f, 0.1f, 0.1f},
                             {32 + 5, GlyphColor(10, 20, 30, 255), 0.1f, 0.1f, 0.1f, 0.1f}};
  // Cells are batched by glyph: both cells of glyph 5 go into one 12-vertex draw of two triangles
  // each, ahead of glyph 6. The cell using blank glyph 4 is skipped.
  DrawAddedGlyphs(font, device, cells);
  const auto draws = backend->CallsNamed("DrawPrimitive");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].arg(4), double(font.glyphs[5]->serial()));
  EXPECT_EQ(draws[1].arg(4), double(font.glyphs[6]->serial()));
  ASSERT_EQ(draws[0].data.size(), 12 * sizeof(gfx::TLVertex));
  ASSERT_EQ(draws[1].data.size(), 6 * sizeof(gfx::TLVertex));
  std::vector<gfx::TLVertex> v(12);
  std::memcpy(v.data(), draws[0].data.data(), draws[0].data.size());
  // Each cell's vertices carry its colour; the second cell's start at index 6.
  EXPECT_EQ(v[0].color, 0x00C86432u);
  EXPECT_EQ(v[6].color, 0x000A141Eu);
  // Glyph 5's ink touches the cell's edges: the whole cell, x 500..600 and
  // y 250..300 of the 1000 x 500 viewport.
  EXPECT_NEAR(v[1].x, 500, 1e-3);  // top left
  EXPECT_NEAR(v[1].y, 250, 1e-3);
  EXPECT_NEAR(v[5].x, 600, 1e-3);  // top right
  EXPECT_NEAR(v[0].y, 300, 1e-3);  // bottom left
  // Glyph 6's cell (x 300..400, y 100..150) is cut to its ink.
  const GlyphInk& ink = font.ink[6];
  EXPECT_GT(ink.u0, 0.0f);
  EXPECT_LT(ink.u1, 1.0f);
  EXPECT_GT(ink.v0, 0.0f);
  EXPECT_LT(ink.v1, 1.0f);
  std::memcpy(v.data(), draws[1].data.data(), draws[1].data.size());
  // Cut to ink, the quad covers the same fraction of the 100 x 50 cell as the ink box covers of
  // the texture, and the texture coordinates follow it.
  EXPECT_NEAR(v[1].x, 300 + 100 * ink.u0, 1e-3);
  EXPECT_NEAR(v[1].y, 100 + 50 * ink.v0, 1e-3);
  EXPECT_NEAR(v[2].x, 300 + 100 * ink.u1, 1e-3);
  EXPECT_NEAR(v[2].y, 100 + 50 * ink.v1, 1e-3);
  EXPECT_EQ(v[2].tu, ink.u1);
  EXPECT_EQ(v[2].tv, ink.v1);
}

// Whether a bilinear, wrapping sample of the image at (u, v) reads any inked
// texel with a weight above zero.
bool SampleReadsInk(const gfx::Surface& image, float u, float v) {
  // Texel centres sit at half-integers, so x is u * w - 0.5. For u 0 on 16 texels, x is -0.5,
  // which reads texels -1 and 0 at weight 0.5 each. wrap maps -1 to 15 because n is added before
  // the second modulo.
  const auto w = static_cast<int>(image.width()), h = static_cast<int>(image.height());
  const float x = u * static_cast<float>(w) - 0.5f, y = v * static_cast<float>(h) - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const auto wrap = [](int i, int n) { return static_cast<std::uint32_t>(((i % n) + n) % n); };
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      const float weight = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
      if (weight > 0.0f && image.ReadRgb(wrap(x0 + dx, w), wrap(y0 + dy, h)) != 0) return true;
    }
  }
  return false;
}

// FindGlyphInk widens the inked texels by half a texel on each side, which is the reach of a
// bilinear sample, so columns 5..7 become u 4.5 / 16 to 8.5 / 16. Ink on an edge reaches samples
// at the opposite edge through wrapping, so that axis takes the whole 0..1, and a blank image
// gives an empty box.
TEST_F(OverlayTest, GlyphInkHoldsEverySampleThatReadsInk) {
  struct Case {
    const char* name;
    std::vector<gfx::Rect> ink;  // white rectangles on a black 16 x 16 image
    GlyphInk want;
  };
  const float t = 1.0f / 16.0f;
  const std::vector<Case> cases = {
      {"blank", {}, {0, 0, 0, 0}},
      {"middle", {{5, 3, 8, 10}}, {4.5f * t, 2.5f * t, 8.5f * t, 10.5f * t}},
      {"two strokes", {{4, 2, 5, 6}, {9, 11, 12, 13}}, {3.5f * t, 1.5f * t, 12.5f * t, 13.5f * t}},
      {"left edge", {{0, 6, 3, 7}}, {0, 5.5f * t, 1, 7.5f * t}},
      {"right and bottom edges", {{10, 12, 16, 16}}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextureSlot image;
    ASSERT_EQ(CreateBlankTexture(image, device, 16, 16), 0);
    const gfx::Rect all{0, 0, 16, 16};
    image->ColorFill(&all, 0);
    for (const gfx::Rect& r : c.ink) image->ColorFill(&r, image->PackRgb(255, 255, 255));
    const GlyphInk ink = FindGlyphInk(*image);
    EXPECT_FLOAT_EQ(ink.u0, c.want.u0);
    EXPECT_FLOAT_EQ(ink.v0, c.want.v0);
    EXPECT_FLOAT_EQ(ink.u1, c.want.u1);
    EXPECT_FLOAT_EQ(ink.v1, c.want.v1);
    // No sample outside reads ink: a quad cut to it adds the same light.
    for (int j = 0; j < 128; ++j) {
      for (int i = 0; i < 128; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / 128.0f, v = (static_cast<float>(j) + 0.5f) / 128.0f;
        const bool inside = u > ink.u0 && u < ink.u1 && v > ink.v0 && v < ink.v1;
        if (!inside) {
          ASSERT_FALSE(SampleReadsInk(*image, u, v)) << u << ", " << v;
        }
      }
    }
  }
}

// Without a sheet, no glyphs are cut and the count stays 0, yet a cell is still drawn.
TEST_F(OverlayTest, NoSheetMeansNoGlyphs) {
  GlyphFont font;
  CutGlyphFont(font, device);
  EXPECT_EQ(font.glyph_count, 0);
  for (const auto& g : font.glyphs) EXPECT_FALSE(g);
  backend->ClearCalls();
  const GlyphCell cell{'A', GlyphColor(255, 255, 255, 255), 0, 0, 0.1f, 0.1f};
  DrawAddedGlyphs(font, device, std::span(&cell, 1));
  const auto draws = backend->CallsNamed("DrawPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].arg(4), 0.0);  // untextured quad in its vertex colour
  EXPECT_EQ(draws[0].data.size(), 6 * sizeof(gfx::TLVertex));  // the whole cell
}

}  // namespace
