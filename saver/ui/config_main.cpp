// corridor-saver-config: the settings dialog of corridor-saver, started by
// the saver's configuration mode.
#include "saver/host/configure_helper.h"
#include "saver/ui/run_config_dialog.h"

int main(int argc, char** argv) {
  if (!saver::ui::StartToolkit(argc, argv)) {
    saver::ShowSettingsLocation("The settings dialog needs a display.");
    return 0;
  }
  const int status = saver::ui::RunConfigDialog();
  saver::ui::StopToolkit();
  return status;
}
