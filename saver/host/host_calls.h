#pragma once
// Everything the saver's window procedure calls outside itself, as one table
// of functions: the screensaver library, the settings store, the renderer
// and the scene. The program fills it with the real functions
// (ProgramHostCalls); tests fill it with recorders. An empty entry does
// nothing and reports success.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/scrnsave/scrnsave.h"
#include "saver/engine/sound/sound.h"
#include "saver/engine/saver_settings.h"

namespace saver {

using platform::gfx::HRESULT;
namespace ss = platform::scrnsave;

// The scene's start values and the projection the renderer builds.
struct SceneStart {
  float position[3] = {-4.7f, -2.6f, -73.9f};
  float heading = 79.0f;  // degrees
  float pitch = 2.0f;     // degrees
  float near_plane = 0.05f;
  float far_plane = 100.0f;
  float fov_x = 0.3f * 3.14159265358979f;
  float fov_y = 0.3f * 3.14159265358979f;
};

struct RendererStart {
  bool preview = false;
  std::uint32_t capture_width = 0, capture_height = 0;  // both 0 outside capture runs
  SceneStart scene;
};

struct HostCalls {
  // Screensaver library.
  std::function<ss::LRESULT(ss::HWND, ss::UINT, ss::WPARAM, ss::LPARAM)> def_proc;
  std::function<bool(ss::HWND, unsigned id, unsigned interval_ms)> set_timer;
  std::function<bool(ss::HWND, unsigned id)> kill_timer;
  std::function<std::string()> command_line;
  std::function<ss::HBITMAP(std::int64_t id)> load_bitmap;
  std::function<void(ss::HBITMAP)> delete_bitmap;
  std::function<bool(ss::HWND, ss::HBITMAP, int x, int y)> paint_bitmap;
  std::function<void(bool vsynced)> set_presentation_vsynced;
  std::function<bool()> is_capture_run;
  std::function<bool()> capture_frame_wanted;
  std::function<bool(const std::uint8_t* rgba, int width, int height)> save_captured_frame;
  std::function<void(int* width, int* height)> capture_size;
  std::function<std::uint32_t()> time_ms;

  // Settings.
  std::function<void(SaverSettings&)> load_settings;

  // Renderer.
  std::function<int()> enumerate_devices;
  std::function<void(SaverSettings&)> validate_mode;
  std::function<HRESULT(ss::SaverWindow&, const SaverSettings&, const RendererStart&)>
      start_renderer;
  std::function<HRESULT()> stop_renderer;
  std::function<HRESULT()> test_cooperative_level;
  std::function<HRESULT()> begin_frame;
  std::function<HRESULT()> end_frame;
  std::function<HRESULT()> present_frame;
  std::function<HRESULT()> restore_all_surfaces;
  std::function<void(const SaverSettings&)> draw_overlay;
  std::function<void(std::uint32_t render_start_ms)> count_frame;
  std::function<bool()> presentation_vsynced;
  std::function<HRESULT(std::vector<std::uint8_t>*, std::uint32_t*, std::uint32_t*)> read_frame;

  // Scene.
  std::function<void(const SceneStart&)> set_scene_start;
  std::function<void(const engine::SoundHandles&)> set_sound_handles;
  // The world state the first walk decision takes (--visit), before the
  // renderer starts; 0 leaves the usual rules.
  std::function<int()> requested_visit;
  std::function<void(int state)> set_scene_visit;
  // Steps the scene by dt scene time units (100 ms each).
  std::function<HRESULT(float dt)> scene_update;
  std::function<void()> scene_render;
  // After the scene: redraw the code texture when its slow tick came and the
  // coded world is on, and lower the tick flag.
  std::function<void()> refresh_code_texture;

  // Told the name of each start-up and shutdown step as it runs (the
  // program prints them when CORRIDOR_SAVER_TRACE is set).
  std::function<void(const char* step)> trace;
};

// The real functions: the library, the settings store, and the renderer and
// scene where the program has them.
HostCalls ProgramHostCalls();

}  // namespace saver
