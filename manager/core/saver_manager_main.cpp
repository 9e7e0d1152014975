// saver-manager: runs and manages the installed screensavers.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "Usage: saver-manager [/s | /c | /p WINDOW | /t | /a]\n"
          "  (none), /c    open the manager window\n"
          "  /s            run the current screensaver of the rotation\n"
          "  /p WINDOW     draw a preview inside the X window WINDOW\n");
      return 0;
    }
  }
  std::fprintf(stderr, "saver-manager: the manager is not built yet\n");
  return 0;
}
