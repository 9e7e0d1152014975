#pragma once
// The settings dialog lives in a program of its own installed beside the
// saver, so a full-screen run never loads the window toolkit. The saver's
// configuration mode replaces itself with that program.

#include <string>
#include <string_view>

namespace saver {

inline constexpr std::string_view kConfigureHelperName = "corridor-saver-config";

// The dialog program's path: beside the running executable.
std::string ConfigureHelperPath();

// When the dialog cannot be shown: says why and where the settings live.
void ShowSettingsLocation(const std::string& reason);

}  // namespace saver
