// The localised text table: UTF-8 decoding into lines, key lookup, and the
// About text split.
#include <cstdint>
#include <span>

#include "saver/host/text_table.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const saver::TextTable table = saver::BuildTextTable(bytes);
  FUZZ_CHECK(table.lines.size() <= saver::kMaxTextLines);
  std::size_t characters = 0;
  for (const auto& line : table.lines) {
    for (char16_t c : line) FUZZ_CHECK(c != 0 && c != u'\n' && c != u'\r');
    characters += line.size();
  }
  FUZZ_CHECK(characters <= size);  // every character takes at least one byte
  for (const char* key : {"about", "#about#", "caption", "", "#", "##"}) saver::LookupText(table, key);
  FUZZ_CHECK(saver::DecodeTextLines(bytes, 3).size() <= 3);
  return 0;
}
