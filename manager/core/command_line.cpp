/*
 * Reads a screensaver-style command line into a start mode and an optional number, and builds such
 * a line from an argument list. The parser skips the program name, finds the first '/' or '-' and
 * picks the mode from the letter after it.
 */
#include "manager/core/command_line.h"

#include <cctype>
#include <cstdlib>

namespace manager {

StartMode ParseCommandLine(std::string_view line, long& number) {
  number = 0;
  std::size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    std::size_t close = line.find('"', 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    std::size_t blank = line.find(' ');
    i = blank == std::string_view::npos ? line.size() : blank + 1;
  }
  // With nothing after the program name, or no switch at all, the mode is Configure.
  if (i >= line.size()) return StartMode::Configure;
  std::size_t sw = line.find_first_of("/-", i);
  if (sw == std::string_view::npos) return StartMode::Configure;

  // A switch at the very end gives '\0', which falls to Run. /t returns at once and never reads a
  // number.
  char letter = sw + 1 < line.size() ? line[sw + 1] : '\0';
  StartMode mode;
  switch (letter) {
    case 'a':
    case 'A':
      mode = StartMode::PasswordChange;
      break;
    case 'c':
    case 'C':
      mode = StartMode::Configure;
      break;
    case 'p':
    case 'P':
      mode = StartMode::Preview;
      break;
    case 't':
    case 'T':
      return StartMode::Test;
    default:
      return StartMode::Run;
  }
  // Any characters before the first digit are skipped, so "/p 1234" and "/c:5" give 1234 and 5;
  // strtol stops at the first non-digit.
  std::size_t digit = sw + 2;
  while (digit < line.size() && !std::isdigit(static_cast<unsigned char>(line[digit]))) ++digit;
  if (digit < line.size()) {
    std::string digits(line.substr(digit));
    number = std::strtol(digits.c_str(), nullptr, 10);
  }
  return mode;
}

std::string CommandLineText(const std::vector<std::string>& argv) {
  std::string text = "\"" + (argv.empty() ? std::string() : argv[0]) + "\"";
  for (std::size_t i = 1; i < argv.size(); ++i) text += " " + argv[i];
  return text;
}

}  // namespace manager
