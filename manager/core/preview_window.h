#pragma once
// Preview mode: a child window filling the given X window (the desktop's
// screensaver chooser), showing the manager's picture (bitmap 183) unscaled
// at its top-left corner on black. Ends when the child window goes away,
// which happens when the parent is destroyed.

namespace manager {

// Returns the process exit status. When the child window cannot be created
// (no display, parent 0 or not a window) shows "Cannot create window!"
// ("ERROR") and returns 1.
int RunPreviewWindow(unsigned long parent_window);

}  // namespace manager
