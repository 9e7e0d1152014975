// Frame time of the corridor on the real OpenGL device, at fixed poses (the
// walk from seed 1 stepped to 2, 10 and 30 seconds, or the seconds given),
// so that two builds can be compared frame for frame without the walk's
// randomness. --look=coded draws the coded corridor; --visit=N sends the
// first walk decision into world N (--visit=5 --seconds=12,20,40: the coded
// world's flight and rise); the scene's state and phase at each pose are
// printed. Needs a display; for Mesa's software renderer run it under Xvfb
// with a screen at least as large as the frame:
//   XVFB_SCREEN=1920x1080x24 tests/support/with-xvfb.sh
//       build/<dir>/bench/world/corridor_frame_bench [--size=WxH] [--frames=N]
//       [--look=plain|coded] [--visit=N] [--seconds=A,B,...] [benchmark flags]
// The window has the frame's size, so frames draw straight into it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/scrnsave/window.h"
#include "platform/system/system.h"
#include "saver/engine/renderer.h"
#include "saver/world/scene.h"

namespace {

namespace gfx = platform::gfx;

struct Fixture {
  platform::scrnsave::SaverWindow window;
  saver::SaverSettings settings;
  int stepped = 0;  // scene steps of 40 ms taken so far

  bool Start(int width, int height, int look, int visit) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    window.sdl = SDL_CreateWindow("corridor bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!window.sdl) return false;
    window.width = width;
    window.height = height;
    settings.RType = look;
    settings.ShowTime = 0;
    settings.ShowFPS = 0;
    platform::system::SetFixedRandomSeed(1);
    saver::world::SetSceneVisit(visit);
    saver::world::SetSceneTrace(true);
    saver::engine::RendererOptions options;
    options.render_width = static_cast<std::uint32_t>(width);
    options.render_height = static_cast<std::uint32_t>(height);
    return saver::engine::StartRenderer(window, settings, options,
                                        saver::world::MakeSceneHooks(settings)) == 0;
  }

  // Walks the scene on to the given second (never back).
  void StepTo(int second) {
    for (; stepped < second * 25; ++stepped)
      saver::world::SceneUpdate(saver::engine::GetDevice(), 0.4f);
  }
};

// CPU time of the whole process, Mesa's rasterising threads included: a
// figure that holds up better than wall time when other work shares the
// machine.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_CorridorFrame(benchmark::State& state) {
  F().StepTo(static_cast<int>(state.range(0)));
  gfx::Device* device = saver::engine::GetDevice();
  const double cpu_start = ProcessCpuMs();
  for (auto _ : state) {
    saver::engine::BeginFrame();
    saver::world::SceneRender(device);
    saver::engine::EndFrame();
    saver::engine::PresentFrame();  // waits for the frame's rasterising
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["cpu_ms"] = frames > 0 ? (ProcessCpuMs() - cpu_start) / frames : 0.0;
}
// Registers one benchmark per pose, in order of the second since the walk
// only goes forward; frames > 0 fixes the frame count (for instruction
// counts with perf stat, which do not depend on the machine's load).
void RegisterPoses(const std::vector<int>& seconds, int frames) {
  for (int second : seconds) {
    auto* b = benchmark::RegisterBenchmark("BM_CorridorFrame", BM_CorridorFrame)
                  ->ArgName("second")
                  ->Arg(second)
                  ->Unit(benchmark::kMillisecond)
                  // Wall time: the rasterising runs in Mesa's threads.
                  ->UseRealTime();
    if (frames > 0) b->Iterations(frames);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int width = 800, height = 600, frames = 0, look = 2, visit = 0;
  std::vector<int> seconds{2, 10, 30};
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--look=coded") == 0 || std::strcmp(argv[i], "--look=plain") == 0) {
      look = argv[i][7] == 'c' ? 3 : 2;
      continue;
    }
    if (std::strncmp(argv[i], "--visit=", 8) == 0) {
      visit = std::atoi(argv[i] + 8);
      continue;
    }
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      seconds.clear();
      for (const char* p = argv[i] + 10; *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p || v < 0) {
          std::fprintf(stderr, "corridor_frame_bench: bad seconds %s\n", argv[i] + 10);
          return 2;
        }
        seconds.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
      }
      std::sort(seconds.begin(), seconds.end());
      continue;
    }
    if (std::strncmp(argv[i], "--frames=", 9) == 0) {
      frames = std::atoi(argv[i] + 9);
      continue;
    }
    if (std::strncmp(argv[i], "--size=", 7) == 0) {
      if (std::sscanf(argv[i] + 7, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "corridor_frame_bench: bad size %s\n", argv[i] + 7);
        return 2;
      }
      continue;
    }
    args.push_back(argv[i]);
  }
  if (!F().Start(width, height, look, visit)) {
    std::fprintf(stderr, "corridor_frame_bench: no OpenGL device (%s)\n", SDL_GetError());
    return 1;
  }
  RegisterPoses(seconds, frames);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::AddCustomContext("frame", std::to_string(width) + "x" + std::to_string(height));
  benchmark::RunSpecifiedBenchmarks();
  saver::engine::StopRenderer();
  SDL_DestroyWindow(F().window.sdl);
  SDL_Quit();
  return 0;
}
