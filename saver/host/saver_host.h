#pragma once
// The screensaver window procedure: start-up on WM_CREATE, one frame per
// WM_TIMER, the mouse-move grace, preview painting and the shutdown on
// WM_DESTROY.

#include <cstdint>

#include "saver/host/host_calls.h"

namespace saver {

inline constexpr unsigned kFrameTimerId = 1;
inline constexpr std::int64_t kPreviewBitmapId = 253;
inline constexpr std::int32_t kMouseMoveGrace = 18;

class SaverHost {
 public:
  explicit SaverHost(HostCalls calls) : calls_(std::move(calls)) {}

  ss::LRESULT Handle(ss::HWND window, ss::UINT message, ss::WPARAM wparam, ss::LPARAM lparam);

  bool preview_mode() const { return preview_mode_; }
  bool renderer_ready() const { return renderer_ready_; }
  std::int32_t mouse_move_grace() const { return mouse_move_grace_; }
  const SaverSettings& settings() const { return settings_; }
  const engine::SoundHandles& sound() const { return sound_; }

 private:
  void Trace(const char* step);
  void StartUp(ss::HWND window);
  void ShutDown();
  void FrameStep();
  void CaptureFrame();
  ss::LRESULT Default(ss::HWND window, ss::UINT message, ss::WPARAM wparam, ss::LPARAM lparam);

  HostCalls calls_;
  ss::HWND window_ = nullptr;
  SaverSettings settings_;
  engine::SoundHandles sound_;
  bool preview_mode_ = false;
  bool renderer_ready_ = false;
  ss::HBITMAP preview_bitmap_ = nullptr;
  // The frame clock in milliseconds. Kept as the 32-bit clock value (not a
  // float, which loses whole milliseconds once the clock passes 2^24) so
  // that differences stay exact and survive the clock's wrap.
  std::uint32_t last_frame_time_ = 0;
  std::int32_t mouse_move_grace_ = kMouseMoveGrace;
  bool ticked_ = false;  // for the trace of the first tick
};

}  // namespace saver
