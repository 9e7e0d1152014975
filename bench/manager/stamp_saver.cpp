// A stand-in screensaver for timing: writes the monotonic clock in
// nanoseconds to $STAMP_FILE the moment it starts, then exits.
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* path = std::getenv("STAMP_FILE");
  if (!path) return 1;
  std::FILE* file = std::fopen(path, "w");
  if (!file) return 1;
  std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fclose(file);
  return 0;
}
