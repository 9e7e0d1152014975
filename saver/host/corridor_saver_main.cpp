// corridor-saver: the 3D corridor screensaver.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: corridor-saver [/s | /p WINDOW | /c] [options]\n"
          "  /s            run full screen\n"
          "  /p WINDOW     draw a preview inside the X window WINDOW\n"
          "  /c            show the settings dialog\n");
      return 0;
    }
  }
  std::fprintf(stderr, "corridor-saver: the screensaver is not built yet\n");
  return 0;
}
