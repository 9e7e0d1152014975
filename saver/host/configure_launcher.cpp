// Configuration mode: the saver becomes the settings dialog program that
// sits beside it (same process, so whoever started the saver waits for and
// signals the dialog directly).
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/scrnsave/scrnsave.h"
#include "saver/host/configure_helper.h"

int ScreenSaverConfigureDialog(int argc, char** argv) {
  const std::string helper = saver::ConfigureHelperPath();
  std::vector<char*> arguments{const_cast<char*>(helper.c_str())};
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  execv(helper.c_str(), arguments.data());
  saver::ShowSettingsLocation("The settings dialog (" + helper + ") cannot be started.");
  return 0;
}
