// Prints how fast the registry reads and writes on this machine: the saver
// reads its 17 settings at start, the manager writes a handful of values per
// run, so both must stay far below a frame's or a start-up's time.
//
//   registry_bench [WRITES] [READS]      (defaults 500 and 20000)
// Uses a fresh file in the temporary folder unless SCREENSAVER_REGISTRY is set.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "manager/core/registry_path.h"
#include "platform/registry/registry.h"

using namespace platform::registry;
using Clock = std::chrono::steady_clock;

namespace {

double MicrosecondsPer(Clock::duration total, long count) {
  return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
  long writes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 500;
  long reads = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
  std::string folder;
  if (!std::getenv("SCREENSAVER_REGISTRY")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "registry-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    folder = pattern;
    setenv("SCREENSAVER_REGISTRY", (folder + "/registry.sqlite").c_str(), 1);
  }
  std::printf("registry file: %s\n", RegistryFilePath().c_str());

  HKEY key = nullptr;
  if (RegCreateKey(HKEY_CURRENT_USER, "Software\\Bench\\Settings", &key) != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot create the key: %s\n", RegLastStoreError().c_str());
    return 1;
  }
  auto start = Clock::now();
  for (long i = 0; i < writes; ++i) {
    DWORD value = static_cast<DWORD>(i);
    if (RegSetValue(key, "Value" + std::to_string(i % 17), REG_DWORD, &value, sizeof value) != ERROR_SUCCESS) return 1;
  }
  std::printf("RegSetValue (durable commit each): %8.1f us per write\n", MicrosecondsPer(Clock::now() - start, writes));

  start = Clock::now();
  for (long i = 0; i < reads; ++i) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValue(key, "Value" + std::to_string(i % 17), nullptr, &value, &size) != ERROR_SUCCESS) return 1;
  }
  std::printf("RegQueryValue on an open key:       %8.1f us per read\n", MicrosecondsPer(Clock::now() - start, reads));
  RegCloseKey(key);

  start = Clock::now();
  std::uint64_t sum = 0;
  for (long i = 0; i < reads; ++i) {
    sum += manager::ReadRegistryDword("HKCU\\Software\\Bench\\Settings\\Value" + std::to_string(i % 17));
  }
  std::printf("ReadRegistryDword (open+query+close): %6.1f us per read (sum %llu)\n",
              MicrosecondsPer(Clock::now() - start, reads), static_cast<unsigned long long>(sum));

  if (!folder.empty()) std::filesystem::remove_all(folder);
  return 0;
}
