// Frame times through a full cycle of world visits on the real OpenGL
// device: each of the eleven visits in turn, from the walk decision that
// picks its door to the walk on in the corridor, one frame per 40 ms of
// scene time (update, render, present). Prints per visit the median and
// the worst frame (wall time, with the state and phase it fell in) and
// their ratio, the same in process CPU time, then the worst frame against
// the median of its own phase, and at the end the slowest frames of the
// cycle with the frame thread's share.
// Needs a display; for Mesa's software renderer run it under Xvfb:
//   tests/support/with-xvfb.sh build/<dir>/bench/world/visit_cycle_bench
//       [--size=WxH] [--look=plain|coded|both] [--runs=N] [--threads]
// --runs=N runs the cycle N times, each in a fresh process (so shaders and
// textures are new to each), and reports every frame's least time over
// the runs. The cycle is the same frame for frame in every run (fixed
// seed and step), so a stall the program causes shows in every run,
// while the turns a shared machine takes from it (which also land on the
// process's CPU clock, up to 100 ms at a time) rarely hit the same frame
// twice. Start Mesa with MESA_SHADER_CACHE_DISABLE=true to see shader
// builds as on a first start.
// --threads adds, to each of the slowest frames of a single run, the CPU
// time of the process's threads by name (from /proc; costs a little per
// frame).
#include <SDL2/SDL.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/scrnsave/window.h"
#include "platform/system/system.h"
#include "saver/engine/renderer.h"
#include "saver/world/scene.h"

namespace {

constexpr int kVisits = 11;
constexpr std::size_t kThreadsText = 96;

struct Frame {
  double ms;      // wall time
  double cpu_ms;  // the process's CPU time
  // The frame thread's own CPU time in the scene update, the render
  // (drawing calls, texture uploads, shader builds) and the present.
  double update_ms, render_ms, present_ms;
  int visit;  // 1..11: the visit whose part of the cycle this frame is
  int state, phase;
  int frame_in_phase;  // 0 for the first frame of its state and phase
  char threads[kThreadsText];  // with --threads: CPU ms per thread name, where over 1 ms
};

struct Options {
  int width = 800, height = 600;
  int rtype = 1;  // both looks, changing by themselves
  int runs = 1;
  bool per_thread = false;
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

// Nanoseconds each of the process's threads has run, by thread name
// (threads of one name summed).
std::map<std::string, double> ThreadRunTimes() {
  std::map<std::string, double> out;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return out;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string base = std::string("/proc/self/task/") + e->d_name;
    std::string name;
    double ns = 0;
    std::ifstream(base + "/comm") >> name;
    std::ifstream(base + "/schedstat") >> ns;
    out[name] += ns;
  }
  closedir(dir);
  return out;
}

// One frame as the host runs it. Wall time is what the viewer sees; the
// process's CPU time (Mesa's rasterising threads and the picture decoder's
// included) holds up better on a machine shared with other work.
Frame RunFrame() {
  platform::gfx::Device* device = saver::engine::GetDevice();
  Frame f{};
  const double wall = ClockMs(CLOCK_MONOTONIC), cpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
  const double t0 = ClockMs(CLOCK_THREAD_CPUTIME_ID);
  saver::world::SceneUpdate(device, 0.4f);
  const double t1 = ClockMs(CLOCK_THREAD_CPUTIME_ID);
  saver::engine::BeginFrame();
  saver::world::SceneRender(device);
  saver::world::SceneRedrawCodeTexture(device);
  saver::engine::EndFrame();
  const double t2 = ClockMs(CLOCK_THREAD_CPUTIME_ID);
  saver::engine::PresentFrame();  // waits for the frame's rasterising
  const double t3 = ClockMs(CLOCK_THREAD_CPUTIME_ID);
  f.ms = ClockMs(CLOCK_MONOTONIC) - wall;
  f.cpu_ms = ClockMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  f.update_ms = t1 - t0;
  f.render_ms = t2 - t1;
  f.present_ms = t3 - t2;
  return f;
}

// The whole cycle in this process: start the renderer, warm up, then the
// eleven visits. Empty when no device could be made.
std::vector<Frame> RunCycle(const Options& o) {
  std::vector<Frame> cycle;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return cycle;
  platform::scrnsave::SaverWindow window;
  window.sdl = SDL_CreateWindow("visit cycle bench", 0, 0, o.width, o.height, SDL_WINDOW_OPENGL);
  if (!window.sdl) return cycle;
  window.width = o.width;
  window.height = o.height;
  saver::SaverSettings settings;
  settings.RType = o.rtype;
  settings.ShowTime = 0;
  settings.ShowFPS = 0;
  platform::system::SetFixedRandomSeed(1);
  saver::engine::RendererOptions options;
  options.render_width = static_cast<std::uint32_t>(o.width);
  options.render_height = static_cast<std::uint32_t>(o.height);
  const double start = ClockMs(CLOCK_MONOTONIC);
  if (saver::engine::StartRenderer(window, settings, options, saver::world::MakeSceneHooks(settings)) != 0) {
    std::fprintf(stderr, "visit_cycle_bench: no OpenGL device (%s)\n", SDL_GetError());
    return cycle;
  }
  std::printf("renderer start (device, textures, warm-up): %.0f ms\n", ClockMs(CLOCK_MONOTONIC) - start);
  std::fflush(stdout);
  saver::world::CorridorScene& scene = saver::world::Scene();
  for (int i = 0; i < 25; ++i) RunFrame();  // warm up: textures in place, first look change

  int last_state = -1, last_phase = -1, in_phase = 0;
  for (int visit = 1; visit <= kVisits; ++visit) {
    scene.forced_visit_state = visit;
    bool entered = false;
    // Up to the visit's end; a visit never takes ten minutes.
    for (int i = 0; i < 15000; ++i) {
      const int before = scene.state;
      const auto threads_before = o.per_thread ? ThreadRunTimes() : std::map<std::string, double>{};
      Frame f = RunFrame();
      if (o.per_thread) {
        std::string threads;
        for (const auto& [name, ns] : ThreadRunTimes()) {
          const auto it = threads_before.find(name);
          const double ms = (ns - (it == threads_before.end() ? 0.0 : it->second)) / 1e6;
          if (ms > 1.0) threads += " " + name + ":" + std::to_string(static_cast<int>(ms + 0.5));
        }
        std::snprintf(f.threads, sizeof f.threads, "%s", threads.c_str());
      }
      in_phase = scene.state == last_state && scene.phase == last_phase ? in_phase + 1 : 0;
      last_state = scene.state;
      last_phase = scene.phase;
      f.visit = visit;
      f.state = scene.state;
      f.phase = scene.phase;
      f.frame_in_phase = in_phase;
      cycle.push_back(f);
      if (scene.state == visit) entered = true;
      if (entered && before == visit && scene.state == 0) break;
    }
  }
  saver::engine::StopRenderer();
  SDL_DestroyWindow(window.sdl);
  SDL_Quit();
  return cycle;
}

// The cycle run in a child process, its frames handed back through a pipe.
std::vector<Frame> RunCycleInChild(const Options& o) {
  std::vector<Frame> cycle;
  int fds[2];
  if (pipe(fds) != 0) return cycle;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return cycle;
  if (child == 0) {
    close(fds[0]);
    const std::vector<Frame> frames = RunCycle(o);
    const auto* bytes = reinterpret_cast<const char*>(frames.data());
    std::size_t left = frames.size() * sizeof(Frame);
    while (left > 0) {
      const ssize_t n = write(fds[1], bytes, left);
      if (n <= 0) _exit(1);
      bytes += n;
      left -= static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::vector<char> bytes;
  char buffer[1 << 16];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  cycle.resize(bytes.size() / sizeof(Frame));
  std::memcpy(cycle.data(), bytes.data(), cycle.size() * sizeof(Frame));
  return cycle;
}

// Every frame's least times over the runs; empty when the runs differ in
// their frames (then they were not the same cycle).
std::vector<Frame> LeastOf(const std::vector<std::vector<Frame>>& runs) {
  std::vector<Frame> least = runs.front();
  for (const std::vector<Frame>& run : runs) {
    if (run.size() != least.size()) return {};
    for (std::size_t i = 0; i < run.size(); ++i) {
      Frame& l = least[i];
      const Frame& f = run[i];
      if (f.visit != l.visit || f.state != l.state || f.phase != l.phase) return {};
      l.ms = std::min(l.ms, f.ms);
      l.cpu_ms = std::min(l.cpu_ms, f.cpu_ms);
      l.update_ms = std::min(l.update_ms, f.update_ms);
      l.render_ms = std::min(l.render_ms, f.render_ms);
      l.present_ms = std::min(l.present_ms, f.present_ms);
    }
  }
  return least;
}

void Report(std::vector<Frame> cycle) {
  std::printf("%-6s %7s %8s %8s %7s %-8s %8s %8s %7s %-8s\n", "visit", "frames", "median", "worst",
              "ratio", "at", "cpu med", "cpu max", "ratio", "at");
  const auto at = [](const Frame& f) {
    return "(" + std::to_string(f.state) + "," + std::to_string(f.phase) + ")";
  };
  double worst_ratio = 0, worst_cpu_ratio = 0;
  for (int visit = 1; visit <= kVisits; ++visit) {
    std::vector<Frame> frames;
    for (const Frame& f : cycle)
      if (f.visit == visit) frames.push_back(f);
    if (frames.empty()) continue;
    std::vector<double> times, cpu;
    for (const Frame& f : frames) times.push_back(f.ms), cpu.push_back(f.cpu_ms);
    const auto slowest = [&frames](double Frame::*key) {
      return *std::max_element(frames.begin(), frames.end(),
                               [key](const Frame& a, const Frame& b) { return a.*key < b.*key; });
    };
    const Frame worst = slowest(&Frame::ms), cpu_worst = slowest(&Frame::cpu_ms);
    const double median = Median(times), cpu_median = Median(cpu);
    const double ratio = median > 0 ? worst.ms / median : 0;
    const double cpu_ratio = cpu_median > 0 ? cpu_worst.cpu_ms / cpu_median : 0;
    worst_ratio = std::max(worst_ratio, ratio);
    worst_cpu_ratio = std::max(worst_cpu_ratio, cpu_ratio);
    std::printf("%-6d %7zu %8.2f %8.2f %7.2f %-8s %8.2f %8.2f %7.2f %-8s\n", visit, frames.size(),
                median, worst.ms, ratio, at(worst).c_str(), cpu_median, cpu_worst.cpu_ms, cpu_ratio,
                at(cpu_worst).c_str());
    // Where the frames over twice the median CPU time fall: count and
    // worst per state and phase.
    std::map<std::string, std::pair<int, double>> over;
    for (const Frame& f : frames) {
      if (f.cpu_ms <= 2.0 * cpu_median) continue;
      auto& [count, most] = over[at(f)];
      ++count;
      most = std::max(most, f.cpu_ms);
    }
    if (over.empty()) continue;
    std::printf("       cpu over 2x median:");
    for (const auto& [where, figures] : over)
      std::printf(" %s %dx max %.1f", where.c_str(), figures.first, figures.second);
    std::printf("\n");
  }
  std::vector<double> all, all_cpu;
  for (const Frame& f : cycle) all.push_back(f.ms), all_cpu.push_back(f.cpu_ms);
  const double median = Median(all), cpu_median = Median(all_cpu);
  const double worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  const double cpu_worst = all_cpu.empty() ? 0 : *std::max_element(all_cpu.begin(), all_cpu.end());
  std::printf("all    %7zu %8.2f %8.2f %7.2f %-8s %8.2f %8.2f %7.2f\n", all.size(), median, worst,
              median > 0 ? worst / median : 0, "", cpu_median, cpu_worst,
              cpu_median > 0 ? cpu_worst / cpu_median : 0);
  std::printf("worst visit ratio: wall %.2f, cpu %.2f\n", worst_ratio, worst_cpu_ratio);
  // Visits with a dark middle (errors world, agent) have cheap medians of
  // their own; against the cycle's median every frame meets the same bar.
  std::map<std::string, std::pair<int, double>> over;
  for (const Frame& f : cycle) {
    if (f.cpu_ms <= 2.0 * cpu_median) continue;
    auto& [count, most] = over[std::to_string(f.visit) + ":" + at(f)];
    ++count;
    most = std::max(most, f.cpu_ms);
  }
  std::printf("cpu over 2x the cycle's median (%.2f):", cpu_median);
  for (const auto& [where, figures] : over)
    std::printf(" %s %dx max %.1f", where.c_str(), figures.first, figures.second);
  std::printf("%s\n", over.empty() ? " none" : "");
  // Against its own phase (the frames of one visit, state and phase, at
  // least five of them): a frame far over its phase's median is a stall,
  // while a phase that is slow as a whole is a heavy view.
  std::map<std::string, std::vector<double>> by_phase;
  for (const Frame& f : cycle) by_phase[std::to_string(f.visit) + ":" + at(f)].push_back(f.ms);
  double phase_ratio = 0;
  std::string phase_at = "-";
  int phases = 0, phases_over = 0;
  for (const auto& [where, times] : by_phase) {
    if (times.size() < 5) continue;
    ++phases;
    const double phase_median = Median(times);
    const double ratio = phase_median > 0 ? *std::max_element(times.begin(), times.end()) / phase_median : 0;
    if (ratio > 2.0) ++phases_over;
    if (ratio > phase_ratio) phase_ratio = ratio, phase_at = where;
  }
  std::printf("worst frame against its own phase's median (wall): %.2f at %s; %d of %d phases over 2x\n",
              phase_ratio, phase_at.c_str(), phases_over, phases);
  const auto print_slowest = [&cycle](const char* title, double Frame::*key) {
    std::sort(cycle.begin(), cycle.end(), [key](const Frame& a, const Frame& b) { return a.*key > b.*key; });
    std::printf("slowest frames by %s: wall/cpu ms visit:(state,phase)#frame in phase "
                "[frame thread: update+render+present ms]\n", title);
    for (std::size_t i = 0; i < std::min<std::size_t>(10, cycle.size()); ++i) {
      const Frame& f = cycle[i];
      std::printf("  %6.1f/%6.1f %d:(%d,%d)#%d [%.1f+%.1f+%.1f]%s\n", f.ms, f.cpu_ms, f.visit, f.state,
                  f.phase, f.frame_in_phase, f.update_ms, f.render_ms, f.present_ms, f.threads);
    }
  };
  print_slowest("wall time", &Frame::ms);
  print_slowest("CPU time", &Frame::cpu_ms);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--size=", 7) == 0 &&
        std::sscanf(argv[i] + 7, "%dx%d", &o.width, &o.height) == 2 && o.width > 0 && o.height > 0)
      continue;
    if (std::strncmp(argv[i], "--runs=", 7) == 0 && std::sscanf(argv[i] + 7, "%d", &o.runs) == 1 &&
        o.runs > 0)
      continue;
    if (std::strcmp(argv[i], "--look=plain") == 0) { o.rtype = 2; continue; }
    if (std::strcmp(argv[i], "--look=coded") == 0) { o.rtype = 3; continue; }
    if (std::strcmp(argv[i], "--look=both") == 0) { o.rtype = 1; continue; }
    if (std::strcmp(argv[i], "--threads") == 0) { o.per_thread = true; continue; }
    std::fprintf(stderr,
                 "usage: visit_cycle_bench [--size=WxH] [--look=plain|coded|both] [--runs=N] "
                 "[--threads]\n");
    return 2;
  }
  const char* look = o.rtype == 1 ? "both" : o.rtype == 2 ? "plain" : "coded";
  if (o.runs == 1) {
    const std::vector<Frame> cycle = RunCycle(o);
    if (cycle.empty()) return 1;
    std::printf("frame %dx%d, look %s; ms per frame\n", o.width, o.height, look);
    Report(cycle);
    return 0;
  }
  std::vector<std::vector<Frame>> runs;
  for (int r = 0; r < o.runs; ++r) {
    runs.push_back(RunCycleInChild(o));
    if (runs.back().empty()) {
      std::fprintf(stderr, "visit_cycle_bench: run %d failed\n", r + 1);
      return 1;
    }
    std::printf("== run %d of %d: frame %dx%d, look %s; ms per frame\n", r + 1, o.runs, o.width,
                o.height, look);
    Report(runs.back());
    std::fflush(stdout);
  }
  const std::vector<Frame> least = LeastOf(runs);
  if (least.empty()) {
    std::fprintf(stderr, "visit_cycle_bench: the runs did not go through the same frames\n");
    return 1;
  }
  std::printf("== least of %d runs per frame: frame %dx%d, look %s; ms per frame\n", o.runs,
              o.width, o.height, look);
  Report(least);
  return 0;
}
