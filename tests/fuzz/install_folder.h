#pragma once
// A private install folder for the configuration targets, made once per
// process (in memory-backed /dev/shm when there is one) and removed at exit.

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A configuration that passes start-up validation: one installed-style entry,
// "corridor", current, with stamps in the past.
inline constexpr std::string_view kValidConfiguration = R"(<?xml version="1.0" ?>
<Configuration LMD="2024-01-01 00:00:00">
  <Screensavers LMD="2024-01-01 00:00:00" version="1">
    <Screensaver LMD="2024-01-01 00:00:00" version="1.0" order="0" active="true" ident="corridor"
      title="Corridor" filename="corridor-saver" install_href="" install_size="0"
      screenshot_filename="corridor.jpg" screenshot_href="" purchase_href="" />
  </Screensavers>
  <News LMD="2024-01-01 00:00:00" />
  <Settings>
    <Current ident="corridor" />
    <Cycling enabled="false" type="0">
      <ByRuns n="1" already="0" />
      <ByTime interval="60" first="corridor" firsttime="2024-01-01 00:00:00" />
    </Cycling>
  </Settings>
  <Poll id="0" question="" LMD="2024-01-01 00:00:00" idanswer="" />
</Configuration>
)";

// The folder, ending with '/', with XML/, NewScreensavers/ and Screenshots/.
const std::string& InstallFolder();
// Replaces the file at folder + relative_path with the bytes.
void WriteFile(const std::string& relative_path, std::string_view bytes);
bool Exists(const std::string& relative_path);
// The names directly inside the folder, sorted and joined by '/'.
std::string ListFolder(const std::string& relative_path);

}  // namespace fuzz
