// Engine figures on the real OpenGL device: one frame of the sixteen scene
// models plus the clock and frame-rate overlay, and loading every start-up
// texture. Needs a display; run under tests/support/with-xvfb.sh for Mesa's
// software renderer:
//   tests/support/with-xvfb.sh build/<dir>/bench/engine/engine_bench
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/gfx/matrix.h"
#include "platform/resources/resources.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/model.h"
#include "saver/engine/overlay.h"
#include "saver/engine/renderer.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;

// Shared by main and both benchmarks. Start must succeed before LoadModels, and both must run
// before any benchmark draws with the models.
struct Fixture {
  platform::scrnsave::SaverWindow window;
  std::vector<Model> models;

  // Opens an 800x600 OpenGL window at the top-left and starts the renderer at the same size, with
  // default settings and an empty fourth argument. It returns false if SDL, the window or
  // StartRenderer (nonzero) fails.
  bool Start() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    window.sdl = SDL_CreateWindow("engine bench", 0, 0, 800, 600, SDL_WINDOW_OPENGL);
    if (!window.sdl) return false;
    window.width = 800;
    window.height = 600;
    saver::SaverSettings settings;
    RendererOptions options;
    options.render_width = 800;
    options.render_height = 600;
    return StartRenderer(window, settings, options, {}) == 0;
  }

  // The sixteen models as the scene loads them (ids and fitted heights).
  void LoadModels() {
    // Each pair is a MESHES resource id and a height to fit. Ids 309 and 320 appear twice each, so
    // those meshes are loaded and drawn twice.
    const std::pair<std::int64_t, float> list[16] = {
        {255, 7.0f}, {314, 12}, {309, 8.5f}, {309, 8.5f}, {320, 11.2f}, {320, 11.2f},
        {321, 12.5f}, {315, 12}, {316, 12}, {317, 12}, {318, 12}, {319, 12},
        {310, 8.4f}, {311, 8.4f}, {312, 8.4f}, {313, 8.4f}};
    models.resize(16);
    for (int i = 0; i < 16; ++i) {
      Model& m = models[static_cast<std::size_t>(i)];
      // A mesh that fails to load leaves a model with no groups. It is only noted, adds no
      // triangles, and the run continues.
      LoadModelResource(m, list[i].first);
      if (m.groups.empty())
        std::fprintf(stderr, "note: MESHES %lld did not load\n", static_cast<long long>(list[i].first));
      FitModelHeight(m, list[i].second);
      for (auto& material : m.materials) {
        // Every material takes the texture of resource 385 when that texture exists. If ByResource
        // returns null, the material keeps its own.
        if (TextureSlot* wall = Textures().ByResource(385)) material.texture = *wall;
      }
      // The models sit on a 4 by 4 grid. The column i % 4 sets x to -21, -7, 7 or 21, and the row
      // i / 4 sets z to 20, 35, 50 or 65; for example, i = 6 sits at (7, 0, 35).
      SetModelPosition(m, static_cast<float>(i % 4) * 14 - 21, 0,
                       20 + static_cast<float>(i / 4) * 15);
    }
  }
};

// A function-local static, built on first use, so main and the benchmark functions share one
// window and model set.
Fixture& F() {
  static Fixture f;
  return f;
}

void BM_FrameOfSixteenModelsAndOverlay(benchmark::State& state) {
  gfx::Device* device = GetDevice();
  // Triangles are counted before timing, three vertices per triangle in each group, and reported
  // as a counter, not timed.
  std::size_t triangles = 0;
  for (const Model& m : F().models)
    for (const ModelGroup& g : m.groups) triangles += g.vertices.size() / 3;
  // A fixed time of 12:00:00 makes the clock overlay draw the same digits on every frame.
  std::tm t{};
  t.tm_hour = 12;
  for (auto _ : state) {
    BeginFrame();
    // The camera sits at (0, 4, -10) and looks toward (0, 0, 40), through the middle of the model
    // grid.
    device->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW,
                         gfx::LookAtLH({0, 4, -10}, {0, 0, 40}, {0, 1, 0}));
    device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE);
    device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
    device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, 0xFFC0C0C0u);
    for (Model& m : F().models) DrawModel(m, device);
    // Fog is switched off again before the overlay, so only the models are drawn fogged.
    device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
    DrawOverlay(device, Textures().characters, 59.94f, t, true, true);
    EndFrame();
    PresentFrame();  // flushes the GL work of the frame
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  // kIsRate divides the iteration count by the elapsed time, giving frames per second.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}
// Wall time: the GL work runs in Mesa threads and in the swap, not on this
// thread's CPU clock.
BENCHMARK(BM_FrameOfSixteenModelsAndOverlay)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Each iteration fills a fresh table and releases it, so every iteration pays for a full load.
// DoNotOptimize on entry 22 keeps the load from being treated as unused.
void BM_LoadAllTextures(benchmark::State& state) {
  for (auto _ : state) {
    TextureTable table;
    LoadAllTextures(GetDevice(), table, {});
    benchmark::DoNotOptimize(table.steps[22].get());
    table.ReleaseAll();
  }
}
BENCHMARK(BM_LoadAllTextures)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!F().Start()) {
    std::fprintf(stderr, "engine_bench: no OpenGL device (%s)\n", SDL_GetError());
    return 1;
  }
  F().LoadModels();
  // The window, renderer and models are ready before Initialize parses the benchmark flags and the
  // runs begin.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The models are released while the renderer still runs, and the window is destroyed only after
  // StopRenderer.
  F().models.clear();
  StopRenderer();
  SDL_DestroyWindow(F().window.sdl);
  SDL_Quit();
  return 0;
}
