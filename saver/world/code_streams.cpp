/*
 * Runs code streams falling through a square grid of cells and paints them into a texture and its
 * mip levels. SpawnCodeStreams starts inactive streams in the least used columns, and
 * StepCodeStreams moves each stream's head row and renews glyphs. BuildCodeCells rewrites the
 * shared cells grid from all active streams. PaintCodeCells then draws those cells with the font's
 * glyph images into each locked level. Painting reads only cells, so BuildCodeCells must run after
 * stepping for the texture to show the step.
 */
#include "saver/world/code_streams.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/ref.h"
#include "saver/world/scene_random.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

// White after the texture format's rounding (a 16-bit format reads back
// white as F8FCF8).
bool IsWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) >= 0xF0 && ((rgb >> 8) & 0xFF) >= 0xF0 && (rgb & 0xFF) >= 0xF0;
}

CodeGlyph RandomGlyph(SceneRandom& random) {
  CodeGlyph g;
  g.code = static_cast<std::uint8_t>(33 + random.Below(96));
  g.brightness = random.Unit();
  return g;
}

// Uniform among the columns used least so far.
int LeastUsedColumn(const CodeStreams& code, SceneRandom& random) {
  // Picking only among the least used columns spreads new streams across the grid before any
  // column takes a second one.
  const int least = *std::min_element(code.column_use.begin(), code.column_use.end());
  std::array<int, kCodeGrid> candidates{};
  int count = 0;
  for (int c = 0; c < kCodeGrid; ++c)
    if (code.column_use[static_cast<std::size_t>(c)] == least) candidates[static_cast<std::size_t>(count++)] = c;
  return candidates[static_cast<std::size_t>(random.Below(count))];
}

void StartStream(CodeStreams& code, CodeStream& s, SceneRandom& random) {
  s.active = true;
  s.column = LeastUsedColumn(code, random);
  ++code.column_use[static_cast<std::size_t>(s.column)];
  s.row = random.Below(kCodeGrid);
  // offset starts at the row's fraction of the grid, so stepping continues from that row.
  s.offset = static_cast<float>(s.row) / static_cast<float>(kCodeGrid);
  // Gives 5..24 while Unit stays below 1. The clamp keeps the length within the glyphs array.
  s.length = static_cast<int>(random.Unit() * 20.0f + 5.0f);
  s.length = std::clamp(s.length, 5, kCodeStreamMaxLength);
  for (CodeGlyph& g : s.glyphs) g = RandomGlyph(random);
}

// Tail brightness of glyph j of a stream of n glyphs: full over the first
// half, then falling towards 24.
std::uint8_t TailBrightness(int j, int n) {
  // Example: n 10 and j 8 give x 0.4 and brightness 116. Any j up to 5 gives 254.
  const float x = j <= n / 2 ? 1.0f : static_cast<float>(n - j) * 2.0f / static_cast<float>(n);
  return static_cast<std::uint8_t>(std::clamp(230.0f * x + 24.0f, 0.0f, 255.0f));
}

struct LockedLevel {
  std::uint8_t* bits = nullptr;
  std::int32_t pitch = 0;
  std::uint32_t bytes = 4;
};

void PutPixel(const LockedLevel& level, std::uint32_t x, std::uint32_t y, std::uint32_t raw) {
  std::uint8_t* p = level.bits + static_cast<std::ptrdiff_t>(y) * level.pitch + x * level.bytes;
  if (level.bytes == 2) {
    const auto v = static_cast<std::uint16_t>(raw);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(p, &raw, 4);
  }
}

void PaintCell(gfx::Surface* surface, const LockedLevel& level, const CodeCell& cell, int column,
               int row, std::uint32_t size, gfx::Surface* glyph) {
  const std::uint32_t fill = cell.head ? surface->PackRgb(131, 252, 188)
                                       : surface->PackRgb(20, cell.brightness, 20);
  const std::uint32_t x0 = static_cast<std::uint32_t>(column) * size;
  const std::uint32_t y0 = static_cast<std::uint32_t>(row) * size;
  const std::uint32_t gw = glyph ? glyph->width() : 0, gh = glyph ? glyph->height() : 0;
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      std::uint32_t raw = fill;
      if (glyph && gw && gh) {
        // The glyph's own pixels cover the fill except where it is white.
        const std::uint32_t src = glyph->ReadRgb(x * gw / size, y * gh / size);
        if (!IsWhite(src))
          raw = surface->PackRgb(static_cast<std::uint8_t>(src >> 16),
                                 static_cast<std::uint8_t>(src >> 8), static_cast<std::uint8_t>(src));
      }
      PutPixel(level, x0 + x, y0 + y, raw);
    }
  }
}

}  // namespace

void SpawnCodeStreams(CodeStreams& code, SceneRandom& random) {
  for (CodeStream& s : code.streams)
    if (!s.active) StartStream(code, s, random);
  code.spawned = true;
}

void StepCodeStreams(CodeStreams& code, float t, SceneRandom& random) {
  for (CodeStream& s : code.streams) {
    if (!s.active) continue;
    s.offset += t * 1.25f;
    // Dropping the integer part wraps offset into [0, 1), and the next line fixes the negative
    // case.
    s.offset -= static_cast<float>(static_cast<int>(s.offset));  // wrap at 1
    if (s.offset < 0.0f) s.offset += 1.0f;
    // The clamp holds the row inside the grid if rounding makes offset × kCodeGrid reach
    // kCodeGrid.
    s.row = std::clamp(static_cast<int>(s.offset * kCodeGrid), 0, kCodeGrid - 1);
    for (int j = 0; j < s.length; ++j)
      if (random.Unit() > 0.85f) s.glyphs[static_cast<std::size_t>(j)] = RandomGlyph(random);
  }
}

void BuildCodeCells(CodeStreams& code) {
  // Cells are cleared on each build, so a cell no stream covers goes back to empty. Where streams
  // share a column, later streams overwrite earlier ones.
  code.cells.fill(CodeCell{});
  for (const CodeStream& s : code.streams) {
    if (!s.active) continue;
    CodeCell& head = code.cell(s.column, s.row);
    head = {s.glyphs[0].code, 255, true};
    for (int j = 1; j < s.length; ++j) {
      // The tail runs towards lower rows and wraps past row 0 to the bottom: head row 1 and j 3
      // give row kCodeGrid - 2.
      const int row = ((s.row - j) % kCodeGrid + kCodeGrid) % kCodeGrid;
      code.cell(s.column, row) = {s.glyphs[static_cast<std::size_t>(j)].code,
                                  TailBrightness(j, s.length), false};
    }
  }
}

void PaintCodeCells(const CodeStreams& code, gfx::Surface* texture, std::uint32_t cell_size,
                    std::uint32_t levels, const engine::GlyphFont& font) {
  gfx::Ref<gfx::Surface> level = gfx::Ref<gfx::Surface>::Share(texture);
  std::uint32_t size = cell_size;
  // Each pass paints one mip level with half the previous cell size. Passes stop when levels are
  // done, a level is missing or the size reaches 0.
  for (std::uint32_t i = 0; i < levels && level && size > 0; ++i) {
    gfx::SurfaceDesc desc;
    if (gfx::SUCCEEDED(level->Lock(nullptr, &desc, 0))) {
      const LockedLevel locked{static_cast<std::uint8_t*>(desc.bits), desc.pitch,
                               std::max<std::uint32_t>(desc.format.bit_count / 8, 2)};
      const std::uint32_t needed = size * kCodeGrid;
      // A level too small for the whole grid is left unpainted but is still unlocked.
      if (desc.width >= needed && desc.height >= needed) {
        for (int row = 0; row < kCodeGrid; ++row) {
          for (int column = 0; column < kCodeGrid; ++column) {
            const CodeCell& cell = code.cells[static_cast<std::size_t>(row * kCodeGrid + column)];
            if (cell.code == kEmptyCell) continue;
            gfx::Surface* glyph = nullptr;
            if (font.glyph_count > 0)
              glyph = font.glyphs[static_cast<std::size_t>(engine::GlyphIndex(cell.code, font.glyph_count))].get();
            PaintCell(level.get(), locked, cell, column, row, size, glyph);
          }
        }
      }
      level->Unlock(nullptr);
    }
    if (i + 1 >= levels) break;
    gfx::Ref<gfx::Surface> next;
    // The next smaller level is the surface attached with the texture and mipmap caps, and a
    // failure ends painting.
    if (gfx::FAILED(level->GetAttachedSurface({gfx::DDSCAPS_TEXTURE | gfx::DDSCAPS_MIPMAP, 0}, next.put())))
      break;
    level = next;
    size /= 2;
  }
}

}  // namespace saver::world
