#pragma once
// A private install folder for the configuration targets, made once per
// process (in memory-backed /dev/shm when there is one) and removed at exit.

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The folder, ending with '/', with XML/, NewScreensavers/ and Screenshots/.
const std::string& InstallFolder();
// Replaces the file at folder + relative_path with the bytes.
void WriteFile(const std::string& relative_path, std::string_view bytes);
bool Exists(const std::string& relative_path);
// The names directly inside the folder, sorted and joined by '/'.
std::string ListFolder(const std::string& relative_path);

}  // namespace fuzz
