/*
 * Opens an SDL OpenGL window and sets up the settings for a repeatable picture. It then starts the
 * renderer with the scene's hooks and hands back the device that the display tests draw through.
 * The window size, the settings and the random seed are all set before StartRenderer reads them.
 */
#include "scene_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/system/system.h"
#include "saver/engine/renderer.h"
#include "saver/world/scene.h"

namespace saver_test {

platform::gfx::Device* StartSceneInWindow(platform::scrnsave::SaverWindow* window,
                                          saver::SaverSettings* settings, const char* title,
                                          int width, int height, int rtype) {
  window->sdl = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL);
  EXPECT_NE(window->sdl, nullptr) << SDL_GetError();
  // Nothing else is set up without a window, and callers get nullptr.
  if (!window->sdl) return nullptr;
  window->width = width;
  window->height = height;
  settings->RType = rtype;
  settings->ShowTime = 0;
  settings->ShowFPS = 0;
  platform::system::SetFixedRandomSeed(1);
  saver::engine::RendererOptions options;
  options.render_width = static_cast<std::uint32_t>(width);
  options.render_height = static_cast<std::uint32_t>(height);
  EXPECT_EQ(saver::engine::StartRenderer(*window, *settings, options,
                                         saver::world::MakeSceneHooks(*settings)),
            0);
  return saver::engine::GetDevice();
}

}  // namespace saver_test
