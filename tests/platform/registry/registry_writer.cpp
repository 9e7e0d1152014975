// Test helper: writes COUNT dword values PREFIX0..PREFIX<COUNT-1> = index into
// HKCU\Stress of the registry named by SCREENSAVER_REGISTRY, each write its
// own transaction. With a PROGRESS file, appends each index there once its
// write has returned (so a reader knows what was committed).
// Exit status 0 when every write succeeded.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry/registry.h"

using namespace platform::registry;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: registry_writer PREFIX COUNT [PROGRESS]\n");
    return 2;
  }
  std::string prefix = argv[1];
  long count = std::strtol(argv[2], nullptr, 10);
  int progress = argc > 3 ? open(argv[3], O_WRONLY | O_CREAT | O_APPEND, 0600) : -1;
  for (long i = 0; i < count; ++i) {
    // Opening the key through RegCreateKey each time makes both writers
    // contend on the key rows as well as the values.
    HKEY key = nullptr;
    LONG status = RegCreateKey(HKEY_CURRENT_USER, "Stress\\" + prefix.substr(0, 1), &key);
    if (status != ERROR_SUCCESS) {
      std::fprintf(stderr, "create failed at %ld: %d %s\n", i, status, RegLastStoreError().c_str());
      return 1;
    }
    DWORD value = static_cast<DWORD>(i);
    status = RegSetValue(key, prefix + std::to_string(i), REG_DWORD, &value, sizeof value);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
      std::fprintf(stderr, "write failed at %ld: %d %s\n", i, status, RegLastStoreError().c_str());
      return 1;
    }
    if (progress >= 0) {
      std::string line = std::to_string(i) + "\n";
      if (write(progress, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
  }
  return 0;
}
