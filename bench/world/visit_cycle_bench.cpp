// Frame times through a full cycle of world visits on the real OpenGL
// device: each of the eleven visits in turn, from the walk decision that
// picks its door to the walk on in the corridor, one frame per 40 ms of
// scene time (update, render, present). Prints per visit the median and
// the worst frame (wall time, with the state and phase it fell in) and
// their ratio, the same in process CPU time, and at the end the slowest
// frames of the cycle.
// Needs a display; for Mesa's software renderer run it under Xvfb:
//   tests/support/with-xvfb.sh build/<dir>/bench/world/visit_cycle_bench
//       [--size=WxH] [--look=plain|coded|both]
#include <SDL2/SDL.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scrnsave/window.h"
#include "platform/system/system.h"
#include "saver/engine/renderer.h"
#include "saver/world/scene.h"

namespace {

struct Frame {
  double ms;      // wall time
  double cpu_ms;  // the process's CPU time
  int state, phase;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct FrameTime {
  double wall, cpu;
};

// One frame as the host runs it. Wall time is what the viewer sees; the
// process's CPU time (Mesa's rasterising threads and the picture decoder's
// included) holds up better on a machine shared with other work, whose
// turns show as wall-time outliers.
FrameTime RunFrame() {
  platform::gfx::Device* device = saver::engine::GetDevice();
  const double wall = ClockMs(CLOCK_MONOTONIC), cpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
  saver::world::SceneUpdate(device, 0.4f);
  saver::engine::BeginFrame();
  saver::world::SceneRender(device);
  saver::world::SceneRedrawCodeTexture(device);
  saver::engine::EndFrame();
  saver::engine::PresentFrame();  // waits for the frame's rasterising
  return {ClockMs(CLOCK_MONOTONIC) - wall, ClockMs(CLOCK_PROCESS_CPUTIME_ID) - cpu};
}

}  // namespace

int main(int argc, char** argv) {
  int width = 800, height = 600;
  int rtype = 1;  // both looks, changing by themselves
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--size=", 7) == 0 &&
        std::sscanf(argv[i] + 7, "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
      continue;
    if (std::strcmp(argv[i], "--look=plain") == 0) { rtype = 2; continue; }
    if (std::strcmp(argv[i], "--look=coded") == 0) { rtype = 3; continue; }
    if (std::strcmp(argv[i], "--look=both") == 0) { rtype = 1; continue; }
    std::fprintf(stderr, "usage: visit_cycle_bench [--size=WxH] [--look=plain|coded|both]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  platform::scrnsave::SaverWindow window;
  window.sdl = SDL_CreateWindow("visit cycle bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
  if (!window.sdl) return 1;
  window.width = width;
  window.height = height;
  saver::SaverSettings settings;
  settings.RType = rtype;
  settings.ShowTime = 0;
  settings.ShowFPS = 0;
  platform::system::SetFixedRandomSeed(1);
  saver::engine::RendererOptions options;
  options.render_width = static_cast<std::uint32_t>(width);
  options.render_height = static_cast<std::uint32_t>(height);
  if (saver::engine::StartRenderer(window, settings, options, saver::world::MakeSceneHooks(settings)) != 0) {
    std::fprintf(stderr, "visit_cycle_bench: no OpenGL device (%s)\n", SDL_GetError());
    return 1;
  }
  saver::world::CorridorScene& scene = saver::world::Scene();
  for (int i = 0; i < 25; ++i) RunFrame();  // warm up: textures in place, first look change

  std::printf("frame %dx%d, look %s; ms per frame\n", width, height,
              rtype == 1 ? "both" : rtype == 2 ? "plain" : "coded");
  std::printf("%-6s %7s %8s %8s %7s %-8s %8s %8s %7s\n", "state", "frames", "median", "worst",
              "ratio", "at", "cpu med", "cpu max", "ratio");
  std::vector<double> all;
  std::vector<Frame> cycle;
  double worst_ratio = 0;
  for (int state = 1; state <= 11; ++state) {
    scene.forced_visit_state = state;
    std::vector<Frame> frames;
    bool entered = false;
    // Up to the visit's end; a visit never takes ten minutes.
    for (int i = 0; i < 15000; ++i) {
      const int before = scene.state;
      const FrameTime t = RunFrame();
      frames.push_back({t.wall, t.cpu, scene.state, scene.phase});
      if (scene.state == state) entered = true;
      if (entered && before == state && scene.state == 0) break;
    }
    std::vector<double> times, cpu;
    for (const Frame& f : frames) times.push_back(f.ms), cpu.push_back(f.cpu_ms);
    const double cpu_median = Median(cpu);
    const double cpu_worst = *std::max_element(cpu.begin(), cpu.end());
    const auto worst = std::max_element(frames.begin(), frames.end(),
                                        [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
    const double median = Median(times);
    const double ratio = median > 0 ? worst->ms / median : 0;
    worst_ratio = std::max(worst_ratio, ratio);
    all.insert(all.end(), times.begin(), times.end());
    cycle.insert(cycle.end(), frames.begin(), frames.end());
    const std::string at = "(" + std::to_string(worst->state) + "," + std::to_string(worst->phase) + ")";
    std::printf("%-6d %7zu %8.2f %8.2f %7.2f %-8s %8.2f %8.2f %7.2f\n", state, frames.size(), median,
                worst->ms, ratio, at.c_str(), cpu_median, cpu_worst,
                cpu_median > 0 ? cpu_worst / cpu_median : 0);
  }
  const double median = Median(all);
  const double worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  std::printf("all    %7zu %8.2f %8.2f %7.2f  (worst visit ratio %.2f)\n", all.size(), median,
              worst, median > 0 ? worst / median : 0, worst_ratio);
  std::sort(cycle.begin(), cycle.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
  std::printf("slowest frames (wall ms, cpu ms, state, phase):");
  for (std::size_t i = 0; i < std::min<std::size_t>(8, cycle.size()); ++i)
    std::printf(" %.1f/%.1f(%d,%d)", cycle[i].ms, cycle[i].cpu_ms, cycle[i].state, cycle[i].phase);
  std::printf("\n");
  saver::engine::StopRenderer();
  SDL_DestroyWindow(window.sdl);
  SDL_Quit();
  return 0;
}
