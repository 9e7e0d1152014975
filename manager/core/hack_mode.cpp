/*
 * Turns the daemon's switches into the switches the chosen screensaver is started with. Arguments
 * are scanned once; a "--" prefix is cut to "-" and "name=value" is split, so "--window-id=0x1a"
 * and "-window-id 0x1a" read the same. The window number, from the switch or from
 * XSCREENSAVER_WINDOW when only -root was given, is passed on in 0x hexadecimal form.
 */
#include "manager/core/hack_mode.h"

#include <cstdint>
#include <cstdio>

#include "platform/system/system.h"

namespace manager {
namespace {

std::string Hex(std::uint64_t window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(window));
  return text;
}

}  // namespace

std::optional<HackSwitches> ReadHackSwitches(const std::vector<std::string>& arguments,
                                             const char* xscreensaver_window) {
  bool root = false, window_given = false;
  std::string window_text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    if (name.starts_with("--")) name.erase(0, 1);
    std::optional<std::string> inline_value;
    if (std::size_t eq = name.find('='); eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "-root") {
      root = true;
    } else if (name == "-window-id") {
      window_given = true;
      // Without an inline value the next argument is taken and skipped; -window-id as the last
      // argument gives empty text.
      window_text = inline_value ? *inline_value : i + 1 < arguments.size() ? arguments[++i] : "";
    }
  }
  if (!root && !window_given) return std::nullopt;

  HackSwitches hack;
  // An explicit -window-id wins over XSCREENSAVER_WINDOW, and an empty variable counts as unset.
  if (!window_given && xscreensaver_window && *xscreensaver_window) {
    window_given = true;
    window_text = xscreensaver_window;
  }
  if (!window_given) {
    hack.saver_switches = {"-root"};
    return hack;
  }
  std::uint64_t window = platform::system::ParseWindowNumber(window_text);
  // A window number of 0 counts as unreadable text, and the result carries the error with no
  // switches.
  if (window == 0) {
    hack.error = "\"" + window_text + "\" is not a window number (decimal or 0x-hexadecimal)";
    return hack;
  }
  hack.saver_switches = {"-window-id", Hex(window)};
  return hack;
}

}  // namespace manager
