/*
 * Finds the settings dialog program beside the running executable, and shows a message box naming
 * the registry key for when that dialog cannot be shown.
 */
#include "saver/host/configure_helper.h"

#include "platform/system/system.h"
#include "saver/host/settings_store.h"

namespace saver {

std::string ConfigureHelperPath() {
  const std::string self = platform::system::ExecutablePath();
  const std::size_t slash = self.rfind('/');
  // An executable path with no slash falls back to the current folder; "/opt/s/corridor-saver"
  // gives "/opt/s/corridor-saver-config".
  const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
  return folder + "/" + std::string(kConfigureHelperName);
}

void ShowSettingsLocation(const std::string& reason) {
  platform::system::MessageBox(
      reason + "\nThe settings are stored under HKEY_CURRENT_USER\\" + std::string(kSettingsKey) +
          " and can be changed with saver-reg.",
      "Lumora Corridors", platform::system::MB_OK | platform::system::MB_ICONINFORMATION);
}

}  // namespace saver
