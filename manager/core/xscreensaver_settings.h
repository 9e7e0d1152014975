#pragma once
// Reading and editing the text of xscreensaver's settings file
// (~/.xscreensaver), so that the daemon runs one given hack.
//
// The file is X resources, one "name: value" per line; a line that ends in
// a backslash goes on on the next one. The "programs" value lists the
// hacks, each ended by the two characters "\n"; one entry reads
//   [-] [VISUAL:] ["Label"] command arguments
// where a leading '-' disables it. "mode: one" with "selected: N" runs
// entry N (counting from 0, disabled entries included).
//
// Edits change only what they must: the one entry (added at the end of the
// list, or its leading '-' removed) and the mode and selected values; every
// other line stays byte for byte as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace manager::xscreensaver {

struct ProgramEntry {
  bool enabled = true;
  std::string label;    // without quotes; empty when none
  std::string command;  // the command with its arguments
  std::string program;  // the command's first word
};

// The entries of the "programs" value, in order; nullopt when the text has
// no such value.
std::optional<std::vector<ProgramEntry>> ReadPrograms(std::string_view settings);

// The value of a resource ("mode", "selected"), trimmed; nullopt when absent.
std::optional<std::string> ReadValue(std::string_view settings, std::string_view name);

// Whether the settings run, in "one screensaver" mode, the enabled entry
// whose program is one of the given names or paths.
bool RunsOnly(std::string_view settings, const std::vector<std::string>& programs);

struct HackToRun {
  std::string label;    // shown by the settings dialog
  std::string command;  // program and arguments, as the daemon runs it
  std::vector<std::string> programs;  // programs that count as this hack
};

// The settings text changed to run only the given hack: an entry whose
// program is one of hack.programs is enabled and chosen, else a new entry
// is added at the end. default_programs is the "programs" value that
// applies when the text has none (the daemon's own list); its entries are
// written first then. An empty settings text gives a new file.
std::string RunOnly(std::string_view settings, const HackToRun& hack, std::string_view default_programs);

// The "programs" value of an X resource file such as xscreensaver's
// app-defaults ("*programs: ..."), with its continuation lines, as one
// text; empty when there is none.
std::string ProgramsResource(std::string_view resources);

}  // namespace manager::xscreensaver
