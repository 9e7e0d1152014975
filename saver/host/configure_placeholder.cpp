// Configuration mode until the settings dialog is part of the program: say
// where the settings live instead of silently doing nothing.
#include "platform/scrnsave/scrnsave.h"
#include "platform/system/system.h"
#include "saver/host/settings_store.h"

int ScreenSaverConfigureDialog(int, char**) {
  platform::system::MessageBox(
      "This screensaver has no settings dialog yet.\n"
      "Its settings are stored under HKEY_CURRENT_USER\\" + std::string(saver::kSettingsKey) +
          " and can be changed with saver-reg.",
      "Lumora Corridors", platform::system::MB_OK | platform::system::MB_ICONINFORMATION);
  return 0;
}
