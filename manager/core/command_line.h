#pragma once
// The manager's command line: the screensaver switches /s, /c, /p N, /t, /a
// with '-' in place of '/' and letters in either case.

#include <string>
#include <string_view>
#include <vector>

namespace manager {

enum class StartMode { Configure = 0, Preview = 1, Run = 2, Test = 3, PasswordChange = 4 };

// Parses the whole command line text, program name first (quoted when it
// holds blanks). number is set to 0 first, then to the number after /a, /c
// or /p when one follows.
StartMode ParseCommandLine(std::string_view command_line, long& number);

// The command line text of argv as the system would have passed it: the
// program name in double quotes, then the arguments separated by blanks.
std::string CommandLineText(const std::vector<std::string>& argv);

}  // namespace manager
