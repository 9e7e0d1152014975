#pragma once
// The default-settings table: "key=value" lines of a small text resource
// (CustomData 446) that give every setting its shipped default.
//
// Format: lines end at a carriage return (a line feed right after it is
// skipped); every byte that is 32 or less as a signed char (blanks, control
// characters and all bytes 0x80..0xFF) is dropped from the line; the rest is
// cut at the first ';' (a comment); an empty remainder is skipped; the key is
// the text before the first '=', the value the text after it. A non-empty
// line without '=' is reported and skipped. The first 100 pairs are kept.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace saver {

inline constexpr std::size_t kMaxDefaultPairs = 100;

// The two messages about the table (UTF-8).
inline constexpr std::string_view kBadTableLineText = "неправильный формат файла def_settings.txt";
inline constexpr std::string_view kMissingKeyText = "Не найден параметр в файле def_settings.txt";

struct DefaultTable {
  std::vector<std::pair<std::string, std::string>> pairs;
};

// Shows a message (text, caption); the program's is a message box.
using TableMessage = std::function<void(const std::string& text, const std::string& caption)>;
void ShowTableMessage(const std::string& text, const std::string& caption);

DefaultTable ParseDefaultTable(std::span<const std::uint8_t> bytes,
                               const TableMessage& message = ShowTableMessage);

// The value of the first pair with exactly this key (case-sensitive); a
// missing key shows a message captioned with the key and gives "".
std::string GetDefaultText(const DefaultTable& table, std::string_view key,
                           const TableMessage& message = ShowTableMessage);
// "true" -> 1, "false" -> 0, else the leading decimal integer (0 when there
// is none; saturated to the 32-bit range).
std::int32_t DefaultTextToInt(std::string_view text);
std::int32_t GetDefaultInt(const DefaultTable& table, std::string_view key,
                           const TableMessage& message = ShowTableMessage);

// The process's table, parsed from the resource on first use and kept.
const DefaultTable& ProcessDefaultTable();
std::string GetDefaultText(std::string_view key);
std::int32_t GetDefaultInt(std::string_view key);

}  // namespace saver
