#pragma once
// Running the settings dialog as a program: the toolkit's start and end,
// message boxes through the toolkit, and the dialog itself.

namespace saver::ui {

// Starts wx on the display; false when there is none to open.
bool StartToolkit(int& argc, char** argv);
void StopToolkit();

// Loads the settings and shows the dialog modally until OK (the settings
// are written) or Cancel. Returns the program's exit status, 0.
int RunConfigDialog();

}  // namespace saver::ui
