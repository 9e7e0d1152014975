#pragma once
// Configure mode with the toolkit: start wx before anything may show a
// message box, show the manager window modally, stop wx at the end.

namespace manager {
class ScreensaverManagerApp;
}

namespace manager::ui {

// Starts wx when a display exists and routes the program's message boxes
// to wx message dialogs (shown on the interface thread whichever thread
// asks). False when there is no display: the boxes stay lines on standard
// error.
bool StartToolkit(int& argc, char** argv);
bool ToolkitRunning();
void StopToolkit();

// Shows the manager window until it closes; the process's exit status.
int RunMainWindow(ScreensaverManagerApp& app);

}  // namespace manager::ui
