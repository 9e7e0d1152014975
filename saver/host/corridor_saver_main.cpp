// corridor-saver: the 3D corridor screensaver.
#include "platform/scrnsave/scrnsave.h"

int main(int argc, char** argv) { return platform::scrnsave::ScreenSaverMain(argc, argv); }
