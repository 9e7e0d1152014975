/*
 * Handles the saver window's messages. WM_CREATE starts the settings, renderer, sound and frame
 * timer, each timer tick draws a frame, and WM_DESTROY tears everything down. Every outside call
 * goes through calls_: an empty entry is skipped or stands in its fallback result. StartUp,
 * FrameStep and ShutDown share settings_, sound_, the preview bitmap, the frame clock and
 * renderer_ready_.
 */
#include "saver/host/saver_host.h"

#include "saver/host/preview_detection.h"

namespace saver {
namespace {

using platform::gfx::DDERR_SURFACELOST;
using platform::gfx::FAILED;
using platform::gfx::S_OK;

// R comes from the fallback's type, so callers pass typed values such as std::uint32_t{0} to match
// the call's result.
template <typename F, typename R, typename... Args>
R CallOr(const F& f, R fallback, Args&&... args) {
  return f ? f(std::forward<Args>(args)...) : fallback;
}

}  // namespace

ss::LRESULT SaverHost::Default(ss::HWND window, ss::UINT message, ss::WPARAM wparam,
                               ss::LPARAM lparam) {
  return CallOr(calls_.def_proc, ss::LRESULT{0}, window, message, wparam, lparam);
}

ss::LRESULT SaverHost::Handle(ss::HWND window, ss::UINT message, ss::WPARAM wparam,
                              ss::LPARAM lparam) {
  switch (message) {
    case ss::WM_CREATE:
      StartUp(window);
      return 0;
    case ss::WM_TIMER:
      if (!ticked_) {
        ticked_ = true;
        Trace("first timer tick");
      }
      // Preview windows never draw frames; their timer ticks only mark the first tick.
      if (renderer_ready_ && !preview_mode_) FrameStep();
      return 0;
    case ss::WM_MOUSEMOVE:
      // The first moves of a run are withheld from the default handling,
      // which would otherwise end the saver as soon as the pointer drifts;
      // they only count down when mouse movement may end the saver at all.
      if (mouse_move_grace_ != 0) {
        if (settings_.ExitOnMouseMove) --mouse_move_grace_;
        return 0;
      }
      return Default(window, message, wparam, lparam);
    case ss::WM_PAINT:
      // The preview picture is painted before the default handling, and only when loading it gave
      // a handle.
      if (preview_mode_ && calls_.paint_bitmap) calls_.paint_bitmap(window, preview_bitmap_, 0, 0);
      return Default(window, message, wparam, lparam);
    case ss::WM_DESTROY:
      ShutDown();
      return Default(window, message, wparam, lparam);
    default:
      return Default(window, message, wparam, lparam);
  }
}

void SaverHost::Trace(const char* step) {
  if (calls_.trace) calls_.trace(step);
}

void SaverHost::StartUp(ss::HWND window) {
  // window_ is kept so that ShutDown can kill the timer on the same window.
  window_ = window;
  Trace("load settings");
  if (calls_.load_settings) calls_.load_settings(settings_);
  Trace("enumerate devices");
  // Devices are enumerated and settings loaded before validate_mode, which checks the configured
  // mode against them.
  if (calls_.enumerate_devices) calls_.enumerate_devices();
  Trace("load preview bitmap");
  preview_bitmap_ = CallOr(calls_.load_bitmap, ss::HBITMAP{nullptr}, kPreviewBitmapId);
  Trace("validate mode");
  if (calls_.validate_mode) calls_.validate_mode(settings_);
  preview_mode_ = IsPreviewCommandLine(CallOr(calls_.command_line, std::string()));
  Trace(preview_mode_ ? "preview mode" : "full-screen mode");

  RendererStart start;
  start.preview = preview_mode_;
  if (CallOr(calls_.is_capture_run, false) && calls_.capture_size) {
    int w = 0, h = 0;
    calls_.capture_size(&w, &h);
    start.capture_width = static_cast<std::uint32_t>(w);
    start.capture_height = static_cast<std::uint32_t>(h);
  }
  Trace("scene start values");
  // The scene gets its start values and visit state before the renderer starts.
  if (calls_.set_scene_start) calls_.set_scene_start(start.scene);
  if (calls_.set_scene_visit) calls_.set_scene_visit(CallOr(calls_.requested_visit, 0));

  Trace("start renderer");
  if (window && calls_.start_renderer &&
      FAILED(calls_.start_renderer(*window, settings_, start))) {
    Trace("renderer failed");
    // After a failed start the timer is never set and renderer_ready_ stays false, so no frame is
    // drawn; ShutDown still runs on WM_DESTROY.
    return;  // stays black (or shows the preview picture) until closed
  }
  if (calls_.set_presentation_vsynced) {
    // The vsync state can be asked only once the renderer is running.
    calls_.set_presentation_vsynced(CallOr(calls_.presentation_vsynced, false));
  }

  Trace("start sound");
  engine::StartSound(window, settings_, preview_mode_, sound_);
  if (calls_.set_sound_handles) calls_.set_sound_handles(sound_);

  Trace("frame clock");
  // The clock is stamped last so that the first frame's elapsed time leaves out start-up.
  last_frame_time_ = CallOr(calls_.time_ms, std::uint32_t{0});
  renderer_ready_ = true;
  Trace("set timer");
  // An interval of 0 asks for ticks as often as the library delivers them.
  if (calls_.set_timer) calls_.set_timer(window, kFrameTimerId, 0);
}

void SaverHost::ShutDown() {
  Trace("close music");
  // Sound is closed before the renderer stops. Each step runs even when start-up failed, so the
  // calls must accept a never-started state.
  engine::CloseMusic(settings_, preview_mode_, sound_);
  Trace("unload samples");
  engine::UnloadSamples(settings_, preview_mode_, sound_);
  Trace("stop sound");
  engine::ShutdownSound();
  Trace("delete preview bitmap");
  if (calls_.delete_bitmap && preview_bitmap_) calls_.delete_bitmap(preview_bitmap_);
  preview_bitmap_ = nullptr;
  Trace("kill timer");
  if (calls_.kill_timer) calls_.kill_timer(window_, kFrameTimerId);
  Trace("stop renderer");
  if (calls_.stop_renderer) calls_.stop_renderer();
  renderer_ready_ = false;
  Trace("shutdown done");
}

void SaverHost::FrameStep() {
  // Returning here leaves last_frame_time_ untouched, so the next step's elapsed time includes the
  // skipped time.
  if (FAILED(CallOr(calls_.test_cooperative_level, S_OK))) return;

  const std::uint32_t now = CallOr(calls_.time_ms, std::uint32_t{0});
  // Unsigned subtraction survives the clock wrapping: now 5 after 4294967291 gives 10 ms.
  const std::uint32_t elapsed_ms = now - last_frame_time_;
  last_frame_time_ = now;
  // Scene time is 100 ms per unit, so 40 ms becomes dt 0.4.
  if (FAILED(CallOr(calls_.scene_update, S_OK, static_cast<float>(elapsed_ms) * 0.01f))) return;

  const bool capture = CallOr(calls_.is_capture_run, false);
  // Capture runs step through their lead-in time without drawing.
  if (capture && !CallOr(calls_.capture_frame_wanted, false)) return;

  // The render start is taken after the scene update, so count_frame times only the drawing.
  const std::uint32_t render_start = CallOr(calls_.time_ms, std::uint32_t{0});
  if (FAILED(CallOr(calls_.begin_frame, S_OK))) return;
  if (calls_.scene_render) calls_.scene_render();
  if (calls_.refresh_code_texture) calls_.refresh_code_texture();
  if (calls_.draw_overlay) calls_.draw_overlay(settings_);
  if (calls_.end_frame) calls_.end_frame();
  if (calls_.count_frame) calls_.count_frame(render_start);
  // The frame is read back after end_frame and before present.
  if (capture) CaptureFrame();

  // Only a lost surface leads to a restore; any other present failure is ignored, and the next
  // tick tries again.
  if (CallOr(calls_.present_frame, S_OK) == DDERR_SURFACELOST && calls_.restore_all_surfaces) {
    calls_.restore_all_surfaces();
  }
}

void SaverHost::CaptureFrame() {
  if (!calls_.read_frame || !calls_.save_captured_frame) return;
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0, height = 0;
  if (FAILED(calls_.read_frame(&rgba, &width, &height))) return;
  // A frame shorter than four bytes per pixel is not saved; 640 by 480 needs 1,228,800 bytes.
  if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return;
  calls_.save_captured_frame(rgba.data(), static_cast<int>(width), static_cast<int>(height));
}

}  // namespace saver
