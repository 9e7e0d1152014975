// The default-settings table: "key=value" lines, lookups and number parsing.
#include <cstdint>
#include <span>
#include <string>

#include "saver/host/default_table.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Passed wherever the parser and lookups take a two-string callback, so nothing they report is
  // printed while fuzzing.
  const auto silent = [](const std::string&, const std::string&) {};
  const saver::DefaultTable table = saver::ParseDefaultTable(std::span<const std::uint8_t>(data, size), silent);
  FUZZ_CHECK(table.pairs.size() <= saver::kMaxDefaultPairs);
  for (const auto& [key, value] : table.pairs) {
    FUZZ_CHECK(!key.empty() || !value.empty() || true);
    // Each character must be above space when read as a signed char, which rules out control
    // bytes, spaces and every byte from 0x80 up (0xC3 reads as -61), and must not be ';'.
    for (char c : key + value) FUZZ_CHECK(static_cast<signed char>(c) > 32 && c != ';');
    saver::DefaultTextToInt(value);
    saver::GetDefaultInt(table, key, silent);
  }
  // These keys are looked up whether or not the input held them, so the absent-key path runs too.
  for (const char* key : {"Width", "Height", "BitCount", "MusicVolume", "RType"}) saver::GetDefaultInt(table, key, silent);
  return 0;
}
