/*
 * Keeps a console of random characters. FillConsole fills every line and puts the cursor before
 * the last line's start. StepConsole types into the last line one character per interval, and
 * scrolls every line up when the last one is full. DrawConsole turns the lines into glyph cells
 * for one draw.
 */
#include "saver/world/console_overlay.h"

#include <algorithm>
#include <vector>

#include "saver/world/scene_random.h"

namespace saver::world {

namespace {

// Unit's value scaled by 12.5, plus 12.5, truncated toward zero; a Unit of 0.5 gives 18.
int NewLineLength(SceneRandom& random) { return static_cast<int>(random.Unit() * 12.5f + 12.5f); }

char RandomCharacter(int glyph_count, SceneRandom& random) {
  // Codes start at 32; the bound is kept at least 1 even when glyph_count is 0 or less.
  return static_cast<char>(32 + random.Below(std::max(glyph_count, 1)));
}

}  // namespace

void FillConsole(ConsoleOverlay& console, int glyph_count, SceneRandom& random) {
  for (int line = 0; line < kConsoleLines; ++line) {
    const int length = NewLineLength(random);
    console.lengths[static_cast<std::size_t>(line)] = length;
    for (int col = 0; col < length; ++col)
      console.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(col)] =
          RandomCharacter(glyph_count, random);
  }
  // At -1, the first typed character lands in column 0.
  console.cursor = -1;
  console.accumulator = 0.0f;
  console.interval = 0.4f;
}

void StepConsole(ConsoleOverlay& console, float dt, int glyph_count, SceneRandom& random) {
  constexpr std::size_t kLast = kConsoleLines - 1;
  console.accumulator += dt;
  // A long dt types several characters at once: dt 1.0 with interval 0.4 types two and leaves 0.2
  // for the next step.
  while (console.accumulator >= console.interval) {
    console.accumulator -= console.interval;
    ++console.cursor;
    if (console.cursor < console.lengths[kLast]) {
      console.lines[kLast][static_cast<std::size_t>(console.cursor)] = RandomCharacter(glyph_count, random);
      continue;
    }
    // End of the line: scroll up and start a new one.
    for (std::size_t line = 0; line < kLast; ++line) {
      // The last line's old characters are not cleared; typing overwrites them, and drawing shows
      // only up to the cursor.
      console.lines[line] = console.lines[line + 1];
      console.lengths[line] = console.lengths[line + 1];
    }
    console.lengths[kLast] = NewLineLength(random);
    console.cursor = -1;
  }
}

void DrawConsole(const ConsoleOverlay& console, const engine::GlyphFont& font,
                 platform::gfx::Device* device, float alpha) {
  if (!device) return;
  // Alpha is clamped to 0..255 and then truncated.
  const int a = static_cast<int>(std::clamp(alpha, 0.0f, 255.0f));
  const std::uint32_t colour =
      engine::GlyphColor(console.colour[0], console.colour[1], console.colour[2], a);
  std::vector<engine::GlyphCell> cells;
  cells.reserve(static_cast<std::size_t>(kConsoleLines * kConsoleColumns));
  for (int line = 0; line < kConsoleLines; ++line) {
    // The last line shows cursor + 1 characters, so none while the cursor is -1; columns past
    // kConsoleColumns are dropped.
    const int length = line == kConsoleLines - 1 ? console.cursor + 1
                                                  : console.lengths[static_cast<std::size_t>(line)];
    for (int col = 0; col < length && col < kConsoleColumns; ++col) {
      const char c = console.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(col)];
      cells.push_back({static_cast<unsigned char>(c), colour,
                       console.origin_x + static_cast<float>(col) * console.cell_width,
                       console.origin_y + static_cast<float>(line) * console.cell_height,
                       console.cell_width, console.cell_height});
    }
  }
  engine::DrawAddedGlyphs(font, device, cells);
}

}  // namespace saver::world
