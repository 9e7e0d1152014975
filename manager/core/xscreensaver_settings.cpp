/*
 * Reads and edits the settings text as a vector of lines. SplitLines breaks the text up,
 * FindResource finds a named resource and its continuation lines, ReadEntries cuts the programs
 * value at each two-character \n marker, and ParseEntry splits each piece into its parts. RunOnly
 * edits the lines in place and finds the programs resource again after each insertion, because
 * line indices move; JoinLines then writes the lines back. The reading functions parse the text
 * afresh on every call and keep no state.
 */
#include "manager/core/xscreensaver_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace manager::xscreensaver {
namespace {

// Blanks that trimming and entry parsing skip; the newline is not among them because the text has
// already been split at it.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kEntryEnd = "\\n";  // the two characters '\' 'n'

// An all-blank text gives an empty view; "  ab \t" gives "ab".
std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// A final newline adds no empty line, so "a\nb\n" and "a\nb" both give {a, b}, while "a\n\nb"
// keeps the empty middle line; empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every line gets a newline, so a text that had no final newline comes back with one; RunOnly
// removes it again.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A line continues on the next one when it ends in an unpaired backslash.
bool Continues(std::string_view line) {
  // Counts the backslashes at the end: one or three continue the line, two (an escaped backslash)
  // do not.
  std::size_t backslashes = 0;
  for (std::size_t i = line.size(); i > 0 && line[i - 1] == '\\'; --i) ++backslashes;
  return backslashes % 2 == 1;
}

// A resource that does not continue has the same first and last line.
struct Resource {
  std::size_t first_line = 0, last_line = 0;
  std::size_t value_column = 0;  // just past the ':' on the first line
};

// "name:", "*name:" or "XScreenSaver.name:" (any case), at the start of a
// line that is not a comment and not the continuation of another resource.
std::optional<Resource> FindResource(const std::vector<std::string>& lines, std::string_view name) {
  // A line that follows a continuing line belongs to the resource above it and is never read as a
  // key, even when it looks like one.
  bool continuation = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool was_continuation = continuation;
    continuation = Continues(line);
    if (was_continuation) continue;
    std::string_view text = line;
    std::size_t at = text.find_first_not_of(kBlanks);
    // Blank lines and lines whose first non-blank is '#' or '!' are skipped.
    if (at == std::string_view::npos || text[at] == '#' || text[at] == '!') continue;
    std::size_t colon = text.find(':', at);
    if (colon == std::string_view::npos) continue;
    std::string key(Trim(text.substr(at, colon - at)));
    // Keys are compared in lower case, so name must be passed in lower case to match.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    // The prefixes are stripped in this order, so "*XScreenSaver.Programs" becomes
    // "xscreensaver.programs" and then "programs".
    for (std::string_view prefix : {"*", "xscreensaver."}) {
      if (key.starts_with(prefix)) key.erase(0, prefix.size());
    }
    if (key != name) continue;
    // The resource runs on while its last line continues and a next line exists; a continuing last
    // line of the text simply ends it.
    Resource found{i, i, colon + 1};
    while (found.last_line + 1 < lines.size() && Continues(lines[found.last_line])) ++found.last_line;
    return found;
  }
  return std::nullopt;
}

// For a disabled entry, the recorded position is that of its '-'.
struct PlacedEntry {
  ProgramEntry entry;
  std::size_t line = 0, column = 0;  // where its text begins
};

// Example: '- GL: "Foo" foo -root' gives enabled false, label Foo, command "foo -root" and program
// foo.
ProgramEntry ParseEntry(std::string_view text) {
  ProgramEntry entry;
  text = Trim(text);
  if (!text.empty() && text[0] == '-') {
    entry.enabled = false;
    text = Trim(text.substr(1));
  }
  // A visual name such as "GL:" or "default-n:".
  std::size_t word_end = text.find_first_of(" \t\"");
  // A visual name is a first word that starts with a letter and ends in ':' after at least one
  // other character; a text that is only a word ending in ':' leaves no command.
  if (word_end != std::string_view::npos && word_end > 1 && text[word_end - 1] == ':' &&
      std::isalpha(static_cast<unsigned char>(text[0]))) {
    text = Trim(text.substr(word_end));
  } else if (word_end == std::string_view::npos && text.size() > 1 && text.back() == ':') {
    text = {};
  }
  // A label runs to the next double quote; without a closing quote, the text stays in the command.
  if (!text.empty() && text[0] == '"') {
    std::size_t close = text.find('"', 1);
    if (close != std::string_view::npos) {
      entry.label = std::string(text.substr(1, close - 1));
      text = Trim(text.substr(close + 1));
    }
  }
  entry.command = std::string(text);
  // A program in single quotes runs to the closing quote, or to the end without one, so a path
  // with blanks stays whole; command keeps the quotes.
  if (!text.empty() && text[0] == '\'') {
    std::size_t close = text.find('\'', 1);
    entry.program = std::string(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  } else {
    entry.program = std::string(text.substr(0, text.find_first_of(kBlanks)));
  }
  return entry;
}

// The entries of the resource, with where each begins.
std::vector<PlacedEntry> ReadEntries(const std::vector<std::string>& lines, const Resource& resource) {
  std::vector<PlacedEntry> entries;
  std::string text;
  std::size_t begin_line = 0, begin_column = 0;
  bool begun = false;
  // finish stores an entry only if the gathered text has a non-blank character, so the empty piece
  // after a trailing marker makes no entry.
  auto finish = [&] {
    if (begun && !Trim(text).empty()) entries.push_back({ParseEntry(text), begin_line, begin_column});
    text.clear();
    begun = false;
  };
  for (std::size_t i = resource.first_line; i <= resource.last_line; ++i) {
    std::string_view line = lines[i];
    // Only the first line starts after the colon, and a continuing line's final backslash is left
    // out of end.
    std::size_t column = i == resource.first_line ? resource.value_column : 0;
    std::size_t end = Continues(line) ? line.size() - 1 : line.size();
    while (column < end) {
      std::size_t stop = line.find(kEntryEnd, column);
      std::size_t piece_end = std::min(stop == std::string_view::npos ? end : stop, end);
      std::string_view piece = line.substr(column, piece_end - column);
      if (!begun) {
        std::size_t first = piece.find_first_not_of(kBlanks);
        if (first != std::string_view::npos) {
          begun = true;
          begin_line = i;
          // begin_column is the entry's first non-blank character on begin_line, which RunOnly
          // overwrites to enable the entry.
          begin_column = column + first;
        }
      }
      text.append(piece);
      // With no marker left on this line, the entry goes on to the next line; otherwise it ends
      // here and reading resumes past the two characters.
      if (stop == std::string_view::npos || stop >= end) break;
      finish();
      column = stop + kEntryEnd.size();
    }
    // The space keeps words apart when one command spans lines: "foo -a \" followed by "-b \n"
    // gives one command with foo, -a and -b.
    if (begun) text += ' ';  // a command that goes on on the next line
  }
  // An entry that reaches the end of the resource without a marker still counts.
  finish();
  return entries;
}

// Compares the whole program word, so a path matches only when the same path is listed.
bool Matches(const ProgramEntry& entry, const std::vector<std::string>& programs) {
  return std::find(programs.begin(), programs.end(), entry.program) != programs.end();
}

// The label goes in double quotes ahead of the command, the form ParseEntry reads back.
std::string EntryText(const HackToRun& hack) {
  return hack.label.empty() ? hack.command : "\"" + hack.label + "\" " + hack.command;
}

// Sets a one-line resource's value, keeping the spacing before it; a
// missing one is added on its own line before line before.
void SetValue(std::vector<std::string>& lines, std::string_view name, const std::string& value,
              std::size_t before) {
  // If the resource is found, the text up to the first non-blank after the colon is kept
  // ("mode:\t\trandom" becomes "mode:\t\tone") and its continuation lines are removed.
  if (std::optional<Resource> found = FindResource(lines, name)) {
    std::string& line = lines[found->first_line];
    std::size_t start = line.find_first_not_of(kBlanks, found->value_column);
    if (start == std::string::npos) start = line.size();
    line = line.substr(0, start) + value;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found->first_line) + 1,
                lines.begin() + static_cast<std::ptrdiff_t>(found->last_line) + 1);
    return;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(before), std::string(name) + ":\t\t" + value);
}

}  // namespace

std::optional<std::vector<ProgramEntry>> ReadPrograms(std::string_view settings) {
  std::vector<std::string> lines = SplitLines(settings);
  std::optional<Resource> resource = FindResource(lines, "programs");
  if (!resource) return std::nullopt;
  std::vector<ProgramEntry> entries;
  for (PlacedEntry& placed : ReadEntries(lines, *resource)) entries.push_back(std::move(placed.entry));
  return entries;
}

std::optional<std::string> ReadValue(std::string_view settings, std::string_view name) {
  std::vector<std::string> lines = SplitLines(settings);
  std::optional<Resource> resource = FindResource(lines, name);
  if (!resource) return std::nullopt;
  // Only the first line is read; continuation lines of the value are ignored.
  return std::string(Trim(std::string_view(lines[resource->first_line]).substr(resource->value_column)));
}

bool RunsOnly(std::string_view settings, const std::vector<std::string>& programs) {
  std::optional<std::string> mode = ReadValue(settings, "mode");
  std::optional<std::string> selected = ReadValue(settings, "selected");
  std::optional<std::vector<ProgramEntry>> entries = ReadPrograms(settings);
  // False when mode, selected or programs is missing.
  if (!mode || !selected || !entries) return false;
  std::string lower = *mode;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower != "one") return false;
  char* end = nullptr;
  long index = std::strtol(selected->c_str(), &end, 10);
  // selected must be a whole decimal number inside the list: "2" with three entries passes, while
  // "2x", "" and "3" do not.
  if (end == selected->c_str() || *end != '\0' || index < 0 || static_cast<std::size_t>(index) >= entries->size()) {
    return false;
  }
  const ProgramEntry& entry = (*entries)[static_cast<std::size_t>(index)];
  return entry.enabled && Matches(entry, programs);
}

std::string RunOnly(std::string_view settings, const HackToRun& hack, std::string_view default_programs) {
  std::vector<std::string> lines = SplitLines(settings);
  // An empty text becomes a new file that starts with two comment lines and a blank line.
  if (settings.empty()) {
    lines = {"# XScreenSaver Preferences File", "# Written by saver-manager; xscreensaver-settings edits it too.",
             ""};
  }
  std::optional<Resource> resource = FindResource(lines, "programs");
  if (!resource) {
    // The daemon's own list applied so far: it becomes the file's.
    std::vector<std::string> added = SplitLines(default_programs);
    // With no default list either, an empty value continuing onto a blank line is written, so the
    // new entry later goes in before that blank line.
    if (added.empty()) added = {"programs:\t\t\t\t\t\t\t\t      \\", ""};
    // A blank line separates the added resource from the text above it.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.insert(lines.end(), added.begin(), added.end());
    resource = FindResource(lines, "programs");
  }

  std::vector<PlacedEntry> entries = ReadEntries(lines, *resource);
  // chosen ends as the first matching entry, or else as the entry count, which is the index the
  // appended entry will get: with three entries and no match it is 3.
  std::size_t chosen = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!Matches(entries[i].entry, hack.programs)) continue;
    chosen = i;
    // Replacing the '-' with a space keeps the line's length, so the recorded columns of the other
    // entries stay valid.
    if (!entries[i].entry.enabled) lines[entries[i].line][entries[i].column] = ' ';  // the '-'
    break;
  }
  if (chosen == entries.size()) {
    const std::string entry = "\t\t\t\t" + EntryText(hack);
    std::string& last = lines[resource->last_line];
    std::string_view last_text = Trim(last);
    std::size_t insert_at = resource->last_line + 1;
    // When the resource ends in a blank line, the new entry goes in before it and continues onto
    // it, like the entries above.
    if (last_text.empty() && resource->last_line > resource->first_line) {
      // The usual end: "...\n\" and then an empty line.
      insert_at = resource->last_line;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), entry + " \\n\\");
    } else {
      // Otherwise the last line is made to continue (only a backslash is added if it already ends
      // with the marker), and the new entry, ended by a marker but not continued, goes on the next
      // line.
      if (!Continues(last)) last += last_text.ends_with(kEntryEnd) ? "\\" : " \\n\\";
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), entry + " \\n");
    }
  }
  // Insertions moved the line numbers, so the resource is found again before each SetValue; a
  // missing mode or selected is inserted just ahead of programs.
  resource = FindResource(lines, "programs");
  SetValue(lines, "mode", "one", resource->first_line);
  resource = FindResource(lines, "programs");
  SetValue(lines, "selected", std::to_string(chosen), resource->first_line);

  std::string text = JoinLines(lines);
  // A text that did not end in a newline loses the one JoinLines added; an empty input keeps it.
  if (!settings.empty() && settings.back() != '\n') text.pop_back();
  return text;
}

std::string ProgramsResource(std::string_view resources) {
  std::vector<std::string> lines = SplitLines(resources);
  std::optional<Resource> resource = FindResource(lines, "programs");
  if (!resource) return {};
  std::vector<std::string> kept(lines.begin() + static_cast<std::ptrdiff_t>(resource->first_line),
                                lines.begin() + static_cast<std::ptrdiff_t>(resource->last_line) + 1);
  // "*programs:" in a resource file, "programs:" in the user's.
  std::string& first = kept.front();
  // FindResource matched a colon on this line, so the first colon ends the key, and the spacing
  // and value after it are kept.
  std::size_t colon = first.find(':');
  first = "programs:" + first.substr(colon + 1);
  return JoinLines(kept);
}

}  // namespace manager::xscreensaver
