/*
 * Decodes the text resource once into a process-wide TextTable and answers key lookups from it.
 * LoadTextTable fetches the resource bytes and hands them to BuildTextTable. BuildTextTable splits
 * them into lines with DecodeTextLines, lower-cases the key lines and cuts the About text into
 * lines at '%'. LookupText and AboutLines only read that table, so LoadTextTable must run first;
 * before it runs they see an empty table and return empty texts.
 */
#include "saver/host/text_table.h"

#include "platform/resources/resources.h"

namespace saver {
namespace {

constexpr std::int64_t kTextResource = 445;

bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

std::string Narrow(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  // Each character is cut to its low byte, so U+00E9 becomes 0xE9 but U+20AC becomes 0xAC.
  for (char16_t c : text) out += static_cast<char>(c & 0xFF);
  return out;
}

TextTable& ProcessTable() {
  static TextTable table;
  return table;
}

}  // namespace

std::vector<std::u16string> DecodeTextLines(std::span<const std::uint8_t> bytes,
                                            std::size_t max_lines) {
  std::vector<std::u16string> lines;
  std::u16string line;
  bool line_open = false;
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto store = [&](char16_t c) {
    if (c != 0 && c != 10 && c != 13) line += c;
  };
  while (i < n && lines.size() < max_lines) {
    std::uint8_t b = bytes[i];
    // Any byte, even a skipped one or a byte-order mark, opens a line, so input ending without a
    // line feed still yields its last line, which may be empty.
    line_open = true;
    if (b == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      line_open = false;
      ++i;
    } else if (b == 0xEF && i + 2 < n && bytes[i + 1] == 0xBB && bytes[i + 2] == 0xBF) {
      i += 3;
    } else if (b < 0x80) {
      store(b);
      ++i;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < n && IsContinuation(bytes[i + 1]) &&
               IsContinuation(bytes[i + 2])) {
      // For example, E2 82 AC gives (2<<12)|(2<<6)|0x2C = 0x20AC.
      store(static_cast<char16_t>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                  (bytes[i + 2] & 0x3F)));
      i += 3;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < n && IsContinuation(bytes[i + 1])) {
      store(static_cast<char16_t>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
      i += 2;
    } else {
      ++i;  // not a character we decode: step over this byte alone
    }
  }
  if (line_open && lines.size() < max_lines) lines.push_back(std::move(line));
  return lines;
}

TextTable BuildTextTable(std::span<const std::uint8_t> bytes) {
  TextTable table;
  table.lines = DecodeTextLines(bytes);
  for (std::u16string& line : table.lines) {
    if (line.empty() || line[0] != u'#') continue;
    // k stops before the last character, so in '#Key#' the letters of 'Key' are lowered while the
    // closing character is left as it is.
    for (std::size_t k = 1; k + 1 < line.size(); ++k) {
      if (line[k] >= u'A' && line[k] <= u'Z') line[k] = static_cast<char16_t>(line[k] + 32);
    }
  }
  std::size_t index = 0;
  // This runs after the lowering loop, because LookupText lower-cases the wanted key and compares
  // it with the stored key lines.
  for (char c : LookupText(table, "about_window_text")) {
    if (c == '%') {
      if (++index >= kAboutLineCount) break;  // further lines have no place
      continue;
    }
    // The text 'a%%b' gives the lines 'a', '' and 'b'; the seventh '%' ends the loop and the rest
    // is dropped.
    table.about_lines[index] += c;
  }
  return table;
}

std::string LookupText(const TextTable& table, std::string_view key) {
  std::u16string wanted;
  for (char c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    wanted += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  // d stops one line before the end, so a key on the last line has no text after it and is not
  // found.
  for (std::size_t d = 0; d + 1 < table.lines.size(); ++d) {
    const std::u16string& line = table.lines[d];
    if (line.empty() || line[0] != u'#' || line.size() < wanted.size() + 1) continue;
    if (line.compare(1, wanted.size(), wanted) != 0) continue;
    // The line may hold at most one character after the key: '#about#' matches 'about', but
    // '#about_window_text#' does not.
    if (line.size() - wanted.size() < 3) return Narrow(table.lines[d + 1]);
  }
  return "";
}

void LoadTextTable() {
  // The flag is set before the read, so a missing resource still counts as loaded; later calls
  // don't retry, and the table stays empty.
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  auto bytes = platform::resources::FindResource(platform::resources::kCustomData, kTextResource);
  ProcessTable() = BuildTextTable(bytes ? *bytes : std::span<const std::uint8_t>{});
}

std::string LookupText(std::string_view key) { return LookupText(ProcessTable(), key); }

const std::array<std::string, kAboutLineCount>& AboutLines() { return ProcessTable().about_lines; }

}  // namespace saver
