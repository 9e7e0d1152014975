#pragma once
// The scene on the real OpenGL device in a window of the given size, with a
// fixed seed and no clock or frame counter, as the display tests need it.

#include "platform/gfx/device.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/saver_settings.h"

namespace saver_test {

// Opens *window (an SDL OpenGL window named title), sets settings to the
// given look with the overlay off, and starts the renderer at exactly the
// window's size with the scene hooked in. The device, or nullptr on failure
// (reported through gtest).
platform::gfx::Device* StartSceneInWindow(platform::scrnsave::SaverWindow* window,
                                          saver::SaverSettings* settings, const char* title,
                                          int width, int height, int rtype);

}  // namespace saver_test
