#pragma once
// The forms without a window, through the same code as the window's:
//
//   saver-manager --vote CASE_ID
//   saver-manager --poll-results
//   saver-manager --contact NAME EMAIL SUBJECT MESSAGE
//   saver-manager --subscribe EMAIL
//
// Each prints the message the window would show (information on standard
// output; a refused check, a failure or a warning on standard error) and
// exits 0 on the answer the form waits for ("OK", a results document,
// "Done", "200"), 1 otherwise, 2 on bad usage.

#include <optional>
#include <string>
#include <vector>

namespace manager::web {

// Runs a form switch when the arguments (argv[1..]) hold one; nullopt when
// they hold none.
std::optional<int> RunFormCommandLine(const std::vector<std::string>& arguments);

}  // namespace manager::web
