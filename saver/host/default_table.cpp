/*
 * Parses the default-settings resource into key and value pairs, looks keys up in it, and turns
 * values into integers. One table per process is parsed on first use. Problems go to a message
 * callback, which is a message box by default.
 */
#include "saver/host/default_table.h"

#include <limits>

#include "platform/resources/resources.h"
#include "platform/system/system.h"

namespace saver {
namespace {

constexpr std::int64_t kDefaultSettingsResource = 446;

void AddLine(DefaultTable& table, const std::string& raw, const TableMessage& message) {
  std::string line;
  for (char c : raw) {
    // Bytes of 32 or less are dropped, including line feeds left over from a bare-LF file, so text
    // joined only by line feeds reads as one long line.
    if (static_cast<signed char>(c) > 32) line += c;
  }
  // Cutting at ';' comes after the blanks are dropped, so "a = 1 ; note" becomes "a=1".
  line = line.substr(0, line.find(';'));
  if (line.empty()) return;
  std::size_t equals = line.find('=');
  if (equals == std::string::npos) {
    message(std::string(kBadTableLineText), "");
    return;
  }
  // Pairs past the hundredth are dropped without a message, and only the first of any duplicate
  // key is ever found.
  if (table.pairs.size() < kMaxDefaultPairs) {
    table.pairs.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
}

}  // namespace

void ShowTableMessage(const std::string& text, const std::string& caption) {
  platform::system::MessageBox(text, caption, platform::system::MB_OK);
}

DefaultTable ParseDefaultTable(std::span<const std::uint8_t> bytes, const TableMessage& message) {
  DefaultTable table;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = static_cast<char>(bytes[i]);
    if (c != '\r') {
      line += c;
      continue;
    }
    AddLine(table, line, message);
    line.clear();
    // A CR LF pair ends one line, not two; a line feed with no carriage return before it stays in
    // the line.
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  // The text after the last carriage return is a line of its own, so a table need not end with a
  // line break.
  AddLine(table, line, message);
  return table;
}

std::string GetDefaultText(const DefaultTable& table, std::string_view key,
                           const TableMessage& message) {
  for (const auto& [k, v] : table.pairs) {
    if (k == key) return v;
  }
  // The key becomes the message's caption; the empty result reads as 0 through GetDefaultInt.
  message(std::string(kMissingKeyText), std::string(key));
  return "";
}

std::int32_t DefaultTextToInt(std::string_view text) {
  if (text == "true") return 1;
  if (text == "false") return 0;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // Capping the digits at 2^31 lets "-2147483648" reach INT32_MIN exactly, while "99999999999"
  // stops at 2^31 and is then cut to INT32_MAX.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  // Parsing stops at the first non-digit, so "12px" gives 12 and "px" gives 0.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int32_t GetDefaultInt(const DefaultTable& table, std::string_view key,
                           const TableMessage& message) {
  return DefaultTextToInt(GetDefaultText(table, key, message));
}

const DefaultTable& ProcessDefaultTable() {
  // A static local is built once, even under concurrent first calls. A missing resource gives an
  // empty table, so every lookup then reports a missing key.
  static const DefaultTable table = [] {
    auto bytes = platform::resources::FindResource(platform::resources::kCustomData,
                                                   kDefaultSettingsResource);
    return ParseDefaultTable(bytes ? *bytes : std::span<const std::uint8_t>{});
  }();
  return table;
}

std::string GetDefaultText(std::string_view key) {
  return GetDefaultText(ProcessDefaultTable(), key);
}

std::int32_t GetDefaultInt(std::string_view key) { return GetDefaultInt(ProcessDefaultTable(), key); }

}  // namespace saver
