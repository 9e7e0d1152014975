#pragma once
// The localised text table: the UTF-8 resource (CustomData 445) that holds
// every user-visible text of the configuration and About dialogs.
//
// A line "#key#" names the text on the line right after it; every other line
// is kept but never matched. Keys match without regard to the case of A-Z.
// Texts are handed out as 8-bit strings by keeping the low byte of each
// character (so they must stay within Latin-1 to show correctly).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace saver {

inline constexpr std::size_t kMaxTextLines = 200;
inline constexpr std::size_t kAboutLineCount = 7;

// Splits UTF-8 bytes into lines of 16-bit characters. Byte-order marks are
// dropped wherever they stand; 1-, 2- and 3-byte forms decode; anything else
// (stray continuation bytes, 4-byte forms, forms cut off by the end) is
// skipped one byte at a time. Characters 0, 10 and 13 are not stored; a
// line ends at each line feed byte. At most max_lines lines are kept.
std::vector<std::u16string> DecodeTextLines(std::span<const std::uint8_t> bytes,
                                            std::size_t max_lines = kMaxTextLines);

struct TextTable {
  std::vector<std::u16string> lines;  // at most 200
  std::array<std::string, kAboutLineCount> about_lines;
};

// Builds a table from resource bytes: key lines lower-cased between their
// first and last character, then the About text split at '%'.
TextTable BuildTextTable(std::span<const std::uint8_t> bytes);

// The text after the key line (first match), narrowed to 8 bits; "" when the
// key is not in the table.
std::string LookupText(const TextTable& table, std::string_view key);

// The process's table: LoadTextTable reads the resource once (later calls
// return at once); the others use what it read.
void LoadTextTable();
std::string LookupText(std::string_view key);
const std::array<std::string, kAboutLineCount>& AboutLines();

}  // namespace saver
