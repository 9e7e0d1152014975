// Entry of every GoogleTest program. Before any test runs it fills in the
// environment a test may rely on, without overriding what the caller set:
// no dialogs, a dummy audio device, and a registry file and config folder
// inside the build folder, so no test ever touches the developer's own
// settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const std::string binary_dir = TEST_DEFAULT_BINARY_DIR;
  setenv("SCREENSAVER_NO_DIALOGS", "1", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SCREENSAVER_REGISTRY", (binary_dir + "/test-home/registry.sqlite").c_str(), 0);
  setenv("XDG_CONFIG_HOME", (binary_dir + "/test-home/config").c_str(), 0);
  setenv("TEST_SOURCE_DIR", TEST_DEFAULT_SOURCE_DIR, 0);
  setenv("TEST_BINARY_DIR", binary_dir.c_str(), 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
