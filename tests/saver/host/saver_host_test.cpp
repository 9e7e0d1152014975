// The window procedure's start-up, frame step, mouse-move grace, preview
// painting and shutdown, with every outside call written into one log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/recording_backend.h"
#include "saver/host/preview_detection.h"
#include "saver/host/saver_host.h"

namespace {

using platform::gfx::HRESULT;
using platform::gfx::S_OK;
using saver::SaverSettings;
namespace ss = platform::scrnsave;
using Log = std::vector<std::string>;

// The failure result a test feeds into one stubbed call to make that step fail.
constexpr HRESULT kFail = platform::gfx::E_FAIL;

// Stands in for every outside call the host makes. Each stub appends one line to log, and the
// fields below choose what the stubs return. A test checks both order and arguments by comparing
// logs.
struct Recorder {
  Log log;
  SaverSettings settings;  // what load_settings hands out
  // Without a /p switch the host runs full screen; tests switch to preview by changing this text.
  std::string command_line = "\"/usr/bin/corridor-saver\" /s";
  // Results for start_renderer, test_cooperative_level, scene_update, begin_frame and
  // present_frame. A test sets one to a failure to see where the host stops.
  HRESULT start_result = S_OK, coop_result = S_OK, update_result = S_OK, begin_result = S_OK,
          present_result = S_OK;
  // Milliseconds returned by time_ms. Tests move it between messages to set a frame's elapsed
  // time.
  std::uint32_t clock = 1000;
  // The object load_bitmap hands out; paint_bitmap logs "bitmap" only when given this same
  // pointer.
  ss::Bitmap bitmap;
  ss::SaverWindow window;

  saver::HostCalls Calls() {
    saver::HostCalls c;
    // Logs the message number, so default handling shows up as "def 15" for WM_PAINT, "def 256"
    // for WM_KEYDOWN and "def 2" at the end of WM_DESTROY.
    c.def_proc = [this](ss::HWND, ss::UINT m, ss::WPARAM, ss::LPARAM) {
      log.push_back("def " + std::to_string(m));
      return ss::LRESULT{0};
    };
    c.set_timer = [this](ss::HWND, unsigned id, unsigned interval) {
      log.push_back("set timer " + std::to_string(id) + " " + std::to_string(interval));
      return true;
    };
    c.kill_timer = [this](ss::HWND, unsigned id) {
      log.push_back("kill timer " + std::to_string(id));
      return true;
    };
    c.command_line = [this] { return command_line; };
    c.load_bitmap = [this](std::int64_t id) {
      log.push_back("load bitmap " + std::to_string(id));
      return &bitmap;
    };
    c.delete_bitmap = [this](ss::HBITMAP) { log.push_back("delete bitmap"); };
    c.paint_bitmap = [this](ss::HWND, ss::HBITMAP b, int x, int y) {
      log.push_back(std::string("paint ") + (b == &bitmap ? "bitmap" : "null") + " at " +
                    std::to_string(x) + "," + std::to_string(y));
      return true;
    };
    c.time_ms = [this] { return clock; };
    c.load_settings = [this](SaverSettings& s) {
      log.push_back("load settings");
      s = settings;
    };
    c.enumerate_devices = [this] {
      log.push_back("enumerate");
      return 1;
    };
    c.validate_mode = [this](SaverSettings&) { log.push_back("validate mode"); };
    c.set_scene_start = [this](const saver::SceneStart& s) {
      log.push_back("scene start " + std::to_string(s.heading).substr(0, 4));
    };
    c.start_renderer = [this](ss::SaverWindow&, const SaverSettings&, const saver::RendererStart& s) {
      log.push_back(std::string("start renderer") + (s.preview ? " preview" : ""));
      return start_result;
    };
    c.stop_renderer = [this] {
      log.push_back("stop renderer");
      return S_OK;
    };
    c.set_sound_handles = [this](const saver::engine::SoundHandles& h) {
      log.push_back("scene sound " + std::to_string(h.music_stream) + " " +
                    std::to_string(h.shot_sample) + " " + std::to_string(h.return_sample) + " " +
                    std::to_string(h.door_sample));
    };
    c.test_cooperative_level = [this] {
      log.push_back("test cooperative level");
      return coop_result;
    };
    c.scene_update = [this](float dt) {
      // dt is cut to four characters. The host passes elapsed milliseconds divided by 100, so 356
      // ms logs as "3.56".
      log.push_back("update " + std::to_string(dt).substr(0, 4));
      return update_result;
    };
    c.begin_frame = [this] {
      log.push_back("begin");
      return begin_result;
    };
    c.scene_render = [this] { log.push_back("render"); };
    c.refresh_code_texture = [this] { log.push_back("code texture"); };
    c.draw_overlay = [this](const SaverSettings&) { log.push_back("overlay"); };
    c.end_frame = [this] {
      log.push_back("end");
      return S_OK;
    };
    c.count_frame = [this](std::uint32_t start) { log.push_back("count " + std::to_string(start)); };
    c.present_frame = [this] {
      log.push_back("present");
      return present_result;
    };
    c.restore_all_surfaces = [this] {
      log.push_back("restore surfaces");
      return S_OK;
    };
    return c;
  }
};

class SaverHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sound backend writes into the same log, so IMX calls appear in true order among the
    // host's own calls.
    platform::sound::SetSoundBackend(std::make_shared<platform::sound::RecordingSoundBackend>(&rec.log));
  }
  // Clears the backend, which points at this fixture's log, before the fixture goes away.
  void TearDown() override { platform::sound::SetSoundBackend(nullptr); }

  // Runs WM_CREATE and returns the log it wrote.
  Log Create() {
    // Each call builds a fresh host, so a test can create in a loop; the previous host is replaced
    // without a WM_DESTROY.
    host = std::make_unique<saver::SaverHost>(rec.Calls());
    host->Handle(&rec.window, ss::WM_CREATE, 0, 0);
    return Take();
  }
  Log Send(ss::UINT message, ss::WPARAM w = 0, ss::LPARAM l = 0) {
    host->Handle(&rec.window, message, w, l);
    return Take();
  }
  // Hands over the log and leaves it empty, so each step's expectations see only that step's
  // calls.
  Log Take() {
    Log out;
    out.swap(rec.log);
    return out;
  }

  Recorder rec;
  std::unique_ptr<saver::SaverHost> host;
};

// Fixture sound sizes tell the resources apart: 430 = 24 bytes, 428 = 9,
// 429 = 18, 427 = 22.
const Log kStartPrefix = {"load settings", "enumerate", "load bitmap 253", "validate mode",
                          "scene start 79.0"};

// The shutdown after the sound handles are dealt with.
const Log kShutdownTail = {"IMXStop()",    "IMXUninit()",   "delete bitmap",
                           "kill timer 1", "stop renderer", "def 2"};

// a is taken by value, so the shared constant logs passed in stay unchanged.
Log Concat(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Start-up starts the renderer before any sound. Handles are numbered 1..4 in load order: the
// stream from resource 430, then samples 428, 429 and 427. They reach the scene before timer 1 is
// set with interval 0. Shutdown releases the sound first, then the bitmap, timer and renderer, and
// ends in default handling.
TEST_F(SaverHostTest, FullScreenStartsEverythingInOrderAndShutsDownInOrder) {
  EXPECT_EQ(Create(), Concat(kStartPrefix, {
                                               "start renderer",
                                               "IMXInit(window, 44100, 0, -1)",
                                               "IMXSetGlobalVolumes(35, 35, 35)",
                                               "IMXStart()",
                                               "IMXStreamOpenFile(1, 0, 24, 0) -> 1",
                                               "IMXStreamPlay(1, 1)",
                                               "IMXSampleLoad(1, 0, 9, 0, 0) -> 2",
                                               "IMXSampleLoad(1, 0, 18, 0, 0) -> 3",
                                               "IMXSampleLoad(1, 0, 22, 0, 0) -> 4",
                                               "scene sound 1 2 3 4",
                                               "set timer 1 0",
                                           }));
  EXPECT_TRUE(host->renderer_ready());
  EXPECT_FALSE(host->preview_mode());

  EXPECT_EQ(Send(ss::WM_DESTROY), Concat({"IMXStreamClose(1)",
                                          "IMXSampleUnload(2)",  // 428
                                          "IMXSampleUnload(4)",  // 427
                                          "IMXSampleUnload(3)"},  // 429
                                         kShutdownTail));
  EXPECT_FALSE(host->renderer_ready());
}

// In preview the renderer starts in preview form and the mixer starts, but nothing is loaded, so
// the scene gets four zero handles. Timer ticks do nothing, and WM_PAINT draws the loaded picture
// at 0,0 before default handling. Shutdown has no handles to release.
TEST_F(SaverHostTest, PreviewLoadsNoSoundRendersNoFrameAndPaintsThePicture) {
  rec.command_line = "\"/usr/bin/corridor-saver\" /p 4711";
  EXPECT_EQ(Create(), Concat(kStartPrefix, {
                                               "start renderer preview",
                                               "IMXInit(window, 44100, 0, -1)",
                                               "IMXSetGlobalVolumes(35, 35, 35)",
                                               "IMXStart()",
                                               "scene sound 0 0 0 0",
                                               "set timer 1 0",
                                           }));
  EXPECT_TRUE(host->preview_mode());
  EXPECT_EQ(Send(ss::WM_TIMER, 1), Log{});
  EXPECT_EQ(Send(ss::WM_PAINT), (Log{"paint bitmap at 0,0", "def 15"}));
  EXPECT_EQ(Send(ss::WM_DESTROY), kShutdownTail);
}

// Skips the five prefix entries and "start renderer". Without music no stream opens, so the three
// samples take handles 1..3. Shutdown releases them in the same 428, 427, 429 order.
TEST_F(SaverHostTest, MusicOffWithEffectsOnLoadsSamplesButNoStream) {
  rec.settings.Music = 0;
  rec.settings.MusicVolume = 80;
  Log start = Create();
  EXPECT_EQ(Log(start.begin() + 6, start.end()), (Log{
                                                     "IMXInit(window, 44100, 0, -1)",
                                                     "IMXSetGlobalVolumes(80, 80, 80)",
                                                     "IMXStart()",
                                                     "IMXSampleLoad(1, 0, 9, 0, 0) -> 1",
                                                     "IMXSampleLoad(1, 0, 18, 0, 0) -> 2",
                                                     "IMXSampleLoad(1, 0, 22, 0, 0) -> 3",
                                                     "scene sound 0 1 2 3",
                                                     "set timer 1 0",
                                                 }));
  Log stop = Send(ss::WM_DESTROY);
  EXPECT_EQ(Log(stop.begin(), stop.begin() + 3),
            (Log{"IMXSampleUnload(1)", "IMXSampleUnload(3)", "IMXSampleUnload(2)"}));
}

// The stream still loads as handle 1 while every effect handle stays 0. PlayEffect with 0 plays
// nothing; only the call with 7 reaches the backend.
TEST_F(SaverHostTest, EffectsOffLeavesEveryEffectHandleAtZero) {
  rec.settings.SFX = 0;
  Log start = Create();
  // The entry just before "set timer 1 0".
  EXPECT_EQ(start[start.size() - 2], "scene sound 1 0 0 0");
  EXPECT_EQ(host->sound().door_sample, 0u);
  saver::engine::PlayEffect(host->sound().door_sample);
  saver::engine::PlayEffect(7);
  EXPECT_EQ(Take(), (Log{"IMXSamplePlay(7, 100, 0, 0, 0)"}));
}

// A failed renderer ends start-up right there: no sound and no timer. Ticks do nothing and keys
// still reach default handling. Shutdown still runs every step, releasing handle 0.
TEST_F(SaverHostTest, FailedRendererLeavesTheSaverIdleAndShutdownStillRunsToItsEnd) {
  rec.start_result = kFail;
  EXPECT_EQ(Create(), Concat(kStartPrefix, {"start renderer"}));
  EXPECT_FALSE(host->renderer_ready());
  EXPECT_EQ(Send(ss::WM_TIMER, 1), Log{});
  EXPECT_EQ(Send(ss::WM_KEYDOWN, 32), Log{"def 256"});
  EXPECT_EQ(Send(ss::WM_DESTROY), Concat({"IMXStreamClose(0)", "IMXSampleUnload(0)",
                                          "IMXSampleUnload(0)", "IMXSampleUnload(0)"},
                                         kShutdownTail));
}

TEST_F(SaverHostTest, FrameStepRunsUpdateRenderAndPresentWithTheElapsedTime) {
  rec.clock = 0xFFFFFF00u;  // the clock wraps between start-up and the frame
  Create();
  rec.clock = 0x64;  // 356 ms later
  // From 0xFFFFFF00 to 0x64 is 0x100 + 0x64 = 356 ms, logged as 3.56. count_frame gets this
  // frame's clock reading, 100.
  EXPECT_EQ(Send(ss::WM_TIMER, 1), (Log{"test cooperative level", "update 3.56", "begin", "render",
                                        "code texture", "overlay", "end", "count 100", "present"}));
}

// A failed cooperative-level test stops before update and keeps the old start time, so the next
// update sees 1000 ms (10.0). A failed update still uses up its time, so the next one sees 0. A
// failed begin stops before rendering. A lost surface on present adds a restore; any other present
// failure does not.
TEST_F(SaverHostTest, FrameStepStopsEarlyOnFailuresAndRestoresLostSurfaces) {
  Create();
  rec.coop_result = kFail;
  rec.clock += 500;
  EXPECT_EQ(Send(ss::WM_TIMER, 1), Log{"test cooperative level"});
  // The skipped tick's time is not lost: the next frame sees the whole gap.
  rec.coop_result = S_OK;
  rec.clock += 500;
  rec.update_result = kFail;
  EXPECT_EQ(Send(ss::WM_TIMER, 1), (Log{"test cooperative level", "update 10.0"}));
  rec.update_result = S_OK;
  rec.begin_result = kFail;
  EXPECT_EQ(Send(ss::WM_TIMER, 1), (Log{"test cooperative level", "update 0.00", "begin"}));
  rec.begin_result = S_OK;
  rec.present_result = platform::gfx::DDERR_SURFACELOST;
  Log frame = Send(ss::WM_TIMER, 1);
  EXPECT_EQ(frame.back(), "restore surfaces");
  rec.present_result = kFail;
  EXPECT_EQ(Send(ss::WM_TIMER, 1).back(), "present");
}

// With ExitOnMouseMove on, the first 18 moves are absorbed as grace. Each later move reaches
// default handling and writes one log line, so 19 moves give 1 line and 25 give 7. With the
// setting off, no move reaches it and the grace of 18 stays untouched.
TEST_F(SaverHostTest, MouseMoveGrace) {
  struct Case {
    bool exit_on_mouse_move;
    int moves;
    int reaching_default;
    int grace_left;
  };
  for (const Case& c : {Case{true, 18, 0, 0}, Case{true, 19, 1, 0}, Case{true, 25, 7, 0},
                        Case{false, 100, 0, 18}}) {
    rec.settings.ExitOnMouseMove = c.exit_on_mouse_move;
    Create();
    int reached = 0;
    for (int i = 0; i < c.moves; ++i) {
      reached += static_cast<int>(Send(ss::WM_MOUSEMOVE, 0, ss::MAKELPARAM(i * 50, i * 50)).size());
    }
    EXPECT_EQ(reached, c.reaching_default) << c.exit_on_mouse_move << " " << c.moves;
    EXPECT_EQ(host->mouse_move_grace(), c.grace_left);
    // Keys always reach the default handling.
    EXPECT_EQ(Send(ss::WM_KEYDOWN, 'a'), Log{"def 256"});
  }
}

// Outside preview WM_PAINT draws nothing of its own.
TEST_F(SaverHostTest, PaintingOutsidePreviewOnlyReachesTheDefaultHandling) {
  Create();
  EXPECT_EQ(Send(ss::WM_PAINT), Log{"def 15"});
}

}  // namespace
