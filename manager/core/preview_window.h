#pragma once
// Preview mode: the manager's picture (bitmap 183) shown unscaled at the
// top-left corner of a black child window filling the given window (the
// desktop's screensaver chooser); the drawing itself is platform/x11preview's.
// Ends when the child window goes away, which happens when the parent is
// destroyed.

namespace manager {

// Returns the process exit status. When the child window cannot be created
// (no display, parent 0 or not a window) shows "Cannot create window!"
// ("ERROR") and returns 1.
int RunPreviewWindow(unsigned long parent_window);

}  // namespace manager
