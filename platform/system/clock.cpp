// The millisecond clock, the wall clock and the random seed, each real or,
// in capture mode, simulated so that a run can be repeated exactly.

#include <time.h>

#include <atomic>
#include <ctime>

#include "platform/system/system.h"

namespace platform::system {
namespace {

std::atomic<bool> clock_simulated{false};
std::atomic<std::uint32_t> simulated_start_ms{0};
std::atomic<std::uint64_t> simulated_elapsed_ms{0};

std::atomic<bool> seed_fixed{false};
std::atomic<unsigned> fixed_seed{0};

// The moment a simulated run starts at on the wall clock, in local time so
// that a captured clock overlay always reads 10:20:30.
std::int64_t SimulatedWallStart() {
  std::tm moment{};
  moment.tm_year = 2006 - 1900;
  moment.tm_mon = 12 - 1;
  moment.tm_mday = 7;
  moment.tm_hour = 10;
  moment.tm_min = 20;
  moment.tm_sec = 30;
  moment.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&moment));
}

}  // namespace

std::uint32_t timeGetTime() {
  if (clock_simulated.load()) {
    return simulated_start_ms.load() + static_cast<std::uint32_t>(simulated_elapsed_ms.load());
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);  // wraps after 49.7 days, like the original counter
}

void UseSimulatedClock(std::uint32_t start_ms) {
  simulated_start_ms.store(start_ms);
  simulated_elapsed_ms.store(0);
  clock_simulated.store(true);
}

void AdvanceSimulatedClock(std::uint32_t ms) { simulated_elapsed_ms.fetch_add(ms); }

bool IsClockSimulated() { return clock_simulated.load(); }

std::int64_t WallClockNow() {
  if (clock_simulated.load()) {
    return SimulatedWallStart() + static_cast<std::int64_t>(simulated_elapsed_ms.load() / 1000u);
  }
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SetFixedRandomSeed(unsigned seed) {
  fixed_seed.store(seed);
  seed_fixed.store(true);
}

unsigned RandomSeedFromTime() {
  if (seed_fixed.load()) return fixed_seed.load();
  return static_cast<unsigned>(std::time(nullptr));
}

}  // namespace platform::system
