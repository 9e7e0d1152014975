#pragma once
// The glyph streams of the code texture: 30 streams running down a grid of
// 16 x 16 cells, advanced on the slow tick and painted into every mip level
// of the texture with the glyph font (head glyph pale, tail fading green).

#include <array>
#include <cstdint>

#include "platform/gfx/surface.h"
#include "saver/engine/overlay.h"
#include "saver/world/scene_random.h"

namespace saver::world {

inline constexpr int kCodeGrid = 16;        // cells per row and per column
inline constexpr int kCodeStreamCount = 30;
inline constexpr int kCodeStreamMaxLength = 24;
inline constexpr std::uint8_t kEmptyCell = 32;

struct CodeGlyph {
  std::uint8_t code = 33;   // 33..128
  float brightness = 0;     // 0..1
};

struct CodeStream {
  bool active = false;
  int column = 0;
  float offset = 0;  // fraction of the texture height, 0..1
  int row = 0;       // current head row
  int length = 5;    // 5..24
  std::array<CodeGlyph, kCodeStreamMaxLength> glyphs{};
};

struct CodeCell {
  std::uint8_t code = kEmptyCell;
  std::uint8_t brightness = 255;
  bool head = false;
};

struct CodeStreams {
  std::array<int, kCodeGrid> column_use{};
  std::array<CodeStream, kCodeStreamCount> streams{};
  std::array<CodeCell, kCodeGrid * kCodeGrid> cells{};  // row by row
  bool spawned = false;

  CodeCell& cell(int column, int row) {
    return cells[static_cast<std::size_t>(row * kCodeGrid + column)];
  }
};

// Fills every free slot with a new stream, each on one of the least used
// columns.
void SpawnCodeStreams(CodeStreams& code, SceneRandom& random);
// Moves every stream down by t x 1.25 of the texture height (wrapping) and
// renews each glyph with chance 0.15.
void StepCodeStreams(CodeStreams& code, float t, SceneRandom& random);
// Rebuilds the cell grid from the streams: heads at full brightness, tails
// fading over their second half.
void BuildCodeCells(CodeStreams& code);
// Paints the non-empty cells into each level of the mip chain from its top
// level (cells of cell_size pixels, halving per level): the cell filled
// with its colour, then the glyph's dark pixels copied over it so that the
// colour shows only through the glyph's white strokes.
void PaintCodeCells(const CodeStreams& code, platform::gfx::Surface* texture,
                    std::uint32_t cell_size, std::uint32_t levels, const engine::GlyphFont& font);

}  // namespace saver::world
