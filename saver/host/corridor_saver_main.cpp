// corridor-saver: the 3D corridor screensaver.
#include <malloc.h>

#include "platform/scrnsave/scrnsave.h"

int main(int argc, char** argv) {
  // Fixed allocator thresholds: every block of 128 KiB or more (textures,
  // decoded pictures, the renderer's buffers) gets a mapping of its own that
  // goes back to the system when freed, and free space at the heap's top is
  // returned once it passes 128 KiB. glibc's default raises both after the
  // first large block is freed, which kept the freed start-up textures and
  // each visit's picture buffers resident for the rest of the run.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  return platform::scrnsave::ScreenSaverMain(argc, argv);
}
