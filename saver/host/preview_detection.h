#pragma once
// Whether the process command line asks for a preview: skip the program path
// (a quoted path up to and past its closing quote, else up to and past the
// first blank), find the first '/' or '-', and look for 'p' or 'P' right
// after it.

#include <string_view>

namespace saver {

bool IsPreviewCommandLine(std::string_view command_line);

}  // namespace saver
