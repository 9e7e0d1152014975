#!/usr/bin/env bash
# Crash-consistency figures.
#
#   bench/crash/crash_consistency.sh [BUILD_DIR] [ROUNDS] [SAVER_KILLS]
#
#  1. ROUNDS (default 1000) SIGKILLs at random moments of a process saving
#     configuration.xml in a loop: unreadable, half-written, mixed or missing
#     files after a kill.
#  2. Two processes writing ROUNDS registry values each into one key at the
#     same time: values lost or wrong.
#  3. SAVER_KILLS (default 100) runs of corridor-saver full screen in a
#     private Xvfb, each SIGKILLed at a random moment of its first 1.5 s
#     (start-up reads and creates its registry key, then frames run): after
#     each kill the registry file passes SQLite's integrity check and still
#     reads, the screen keeps its size and depth, and no window of the saver
#     is left on the display.
# Needs crash_bench, corridor-saver and saver-reg built in BUILD_DIR (default
# build/dev). Exit status 1 when any figure that must be 0 is not.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
rounds=${2:-1000}
saver_kills=${3:-100}

bench=$build/bench/crash/crash_bench
saver=$build/saver/corridor-saver
saver_reg=$build/platform/registry/saver-reg
for tool in "$bench" "$saver" "$saver_reg"; do
  [[ -x $tool ]] || { echo "missing $tool (build crash_bench, corridor-saver and saver-reg)" >&2; exit 1; }
done

status=0
"$bench" config "$rounds" || status=1
"$bench" registry "$rounds" || status=1

XVFB_SCREEN=1024x768x24 "$root/tests/support/with-xvfb.sh" \
  bash "$root/bench/crash/saver_kills.sh" "$saver" "$saver_reg" "$saver_kills" || status=1
exit "$status"
