// The host's calls bound to the screensaver library, the settings store and,
// where the program links them, the renderer and the scene. Without them the
// saver still runs its window, settings and sound: frames simply draw
// nothing.
#include <cstdio>
#include <cstdlib>

#include "platform/system/system.h"
#include "saver/host/host_calls.h"
#include "saver/host/settings_store.h"

#if defined(CORRIDOR_HAVE_ENGINE)
#include "saver/engine/device_catalog.h"
#include "saver/engine/overlay.h"
#include "saver/engine/renderer.h"
#endif
#if defined(CORRIDOR_HAVE_ENGINE) && defined(CORRIDOR_HAVE_WORLD)
#include "saver/world/scene.h"
#endif

namespace saver {

#if defined(CORRIDOR_HAVE_ENGINE)
namespace {

// The scene's hooks for the renderer (none when the program has no scene).
// settings is the host's record, which lives as long as the renderer.
engine::SceneHooks ProgramSceneHooks([[maybe_unused]] const SaverSettings& settings) {
#if defined(CORRIDOR_HAVE_WORLD)
  return world::MakeSceneHooks(settings);
#else
  return {};
#endif
}

void BindEngine(HostCalls& calls) {
  calls.enumerate_devices = [] { return engine::EnumerateDevices(engine::GlobalCatalog()); };
  calls.validate_mode = [](SaverSettings& settings) {
    engine::ValidateMode(engine::GlobalCatalog(), settings);
  };
  calls.start_renderer = [](ss::SaverWindow& window, const SaverSettings& settings,
                            const RendererStart& start) {
    // The renderer stamps the frame clock when its device is ready; the host
    // stamps it again at the end of its start-up, which is the one that counts.
    static float device_ready_time = 0;
    engine::RendererOptions options;
    options.preview = start.preview;
    options.last_frame_time = &device_ready_time;
    options.render_width = start.capture_width;
    options.render_height = start.capture_height;
    engine::ProjectionParams projection;
    projection.near_plane = start.scene.near_plane;
    projection.far_plane = start.scene.far_plane;
    projection.fov_x = start.scene.fov_x;
    projection.fov_y = start.scene.fov_y;
    return engine::StartRenderer(window, settings, options, ProgramSceneHooks(settings), projection);
  };
  calls.stop_renderer = [] { return engine::StopRenderer(); };
  calls.test_cooperative_level = [] { return engine::TestCooperativeLevel(); };
  calls.begin_frame = [] { return engine::BeginFrame(); };
  calls.end_frame = [] { return engine::EndFrame(); };
  calls.present_frame = [] { return engine::PresentFrame(); };
  calls.restore_all_surfaces = [] { return engine::RestoreAllSurfaces(); };
  calls.draw_overlay = [](const SaverSettings& settings) { engine::DrawOverlay(settings); };
  calls.count_frame = [](std::uint32_t start) { engine::CountFrame(start); };
  calls.presentation_vsynced = [] { return engine::IsPresentationVsynced(); };
  calls.read_frame = [](std::vector<std::uint8_t>* rgba, std::uint32_t* w, std::uint32_t* h) {
    return engine::ReadFrame(rgba, w, h);
  };
#if defined(CORRIDOR_HAVE_WORLD)
  calls.set_scene_start = [](const SceneStart& start) {
    world::SetSceneStartValues({start.position[0], start.position[1], start.position[2]},
                               start.heading, start.pitch);
  };
  calls.set_sound_handles = world::SetSceneSoundHandles;
  calls.set_scene_visit = world::SetSceneVisit;
  calls.scene_update = [](float dt) { return world::SceneUpdate(engine::GetDevice(), dt); };
  calls.scene_render = [] { world::SceneRender(engine::GetDevice()); };
  calls.refresh_code_texture = [] { world::SceneRedrawCodeTexture(engine::GetDevice()); };
#endif
}

}  // namespace
#endif

HostCalls ProgramHostCalls() {
  HostCalls calls;
  calls.def_proc = ss::DefScreenSaverProc;
  calls.set_timer = ss::SetTimer;
  calls.kill_timer = ss::KillTimer;
  calls.command_line = [] { return ss::GetCommandLine(); };
  calls.load_bitmap = ss::LoadBitmap;
  calls.delete_bitmap = ss::DeleteObject;
  calls.paint_bitmap = ss::PaintBitmap;
  calls.set_presentation_vsynced = ss::SetPresentationVsynced;
  calls.is_capture_run = ss::IsCaptureRun;
  calls.capture_frame_wanted = ss::CaptureFrameWanted;
  calls.save_captured_frame = ss::SaveCapturedFrame;
  calls.capture_size = ss::CaptureSize;
  calls.requested_visit = ss::RequestedVisitState;
  calls.time_ms = platform::system::timeGetTime;
  calls.load_settings = LoadSettings;
  if (const char* trace = std::getenv("CORRIDOR_SAVER_TRACE"); trace && *trace) {
    calls.trace = [](const char* step) { std::fprintf(stderr, "corridor-saver: %s\n", step); };
#if defined(CORRIDOR_HAVE_ENGINE) && defined(CORRIDOR_HAVE_WORLD)
    world::SetSceneTrace(true);
#endif
  }
#if defined(CORRIDOR_HAVE_ENGINE)
  BindEngine(calls);
#endif
  return calls;
}

}  // namespace saver
