#!/usr/bin/env bash
# Installs what is needed, builds the programs and shows the screensaver.
# With a display it runs full screen (any key ends it); without one it
# renders frames into out/frames under a private Xvfb server and says where.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j"$(nproc)"

saver=build/release/saver/corridor-saver
if [ -n "${DISPLAY:-}" ]; then
  exec "$saver" /s
fi
mkdir -p out/frames
tests/support/with-xvfb.sh "$saver" --capture out/frames --size 800x600 \
  --frames 8 --skip-ms 2000 --step-ms 4000
echo "No display here: frames of the screensaver are in $(pwd)/out/frames"
ls out/frames 2>/dev/null || true
