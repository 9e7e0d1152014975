/*
 * Decides preview mode from the raw process command line alone. "\"s.scr\" /p 42" and "saver -P"
 * are previews; "saver /s", or a line with no argument after the path, are not.
 */
#include "saver/host/preview_detection.h"

namespace saver {

bool IsPreviewCommandLine(std::string_view command_line) {
  std::size_t pos = 0;
  if (!command_line.empty() && command_line[0] == '"') {
    std::size_t close = command_line.find('"', 1);
    if (close == std::string_view::npos) return false;
    pos = close + 1;
  } else {
    std::size_t blank = command_line.find(' ');
    if (blank == std::string_view::npos) return false;
    pos = blank + 1;
  }
  // The switch is looked for anywhere after the path, so a '-' inside a later argument counts as
  // well.
  std::size_t sw = command_line.find_first_of("/-", pos);
  if (sw == std::string_view::npos || sw + 1 >= command_line.size()) return false;
  return command_line[sw + 1] == 'p' || command_line[sw + 1] == 'P';
}

}  // namespace saver
