#!/usr/bin/env bash
# Frame rate and CPU use of the plain corridor against xscreensaver's maze3d
# (a textured first-person maze walk, Debian package xscreensaver-gl), both
# rendered by Mesa's software renderer under Xvfb at 800x600 and 1920x1080.
#
#   [ROUNDS=N] bench/world/corridor_vs_maze3d.sh [BUILD_DIR] [SECONDS]
#
# Each program runs alone for SECONDS (default 20) in its own Xvfb screen of
# the frame's size; Mesa's HUD dumps one frame rate a second. Printed per
# size: mean frames per second (first two seconds skipped as warm-up), CPU
# use in percent of one core, CPU milliseconds per frame (all threads, so
# it holds up when other work shares the machine), and the corridor/maze3d
# ratios of frame rate and of CPU cost per frame, and the fragments shaded
# per frame in screens (Mesa's pipeline statistics; they do not depend on
# the machine's load). A last run measures the
# corridor's CPU use with its frame cap on (60 per second on Xvfb, which
# has no vertical sync) at both sizes.
#
# With PROFILE=1 the uncapped 800x600 corridor also runs under perf; the
# time per library (Mesa's compiled rasteriser code shows as [JIT]) and the
# program's own hottest functions are printed.
set -euo pipefail

default_seconds=20
# shellcheck source=peer_runs.sh
source "$(dirname "$0")/peer_runs.sh" "$@"
maze3d=$peers/maze3d

# A scratch registry: the plain look only, no overlay, no sound.
set_setting RType 2
for name in ShowTime ShowFPS Music SFX; do
  set_setting "$name" 1  # 1 = off, 2 = on
done

# Both programs walk random paths, so one pair of runs can land either side
# of the truth by a tenth or more: ROUNDS=N repeats the uncapped pairs N
# times (which program goes first alternating, against drift in the
# machine's load) and ends with the median ratio per size.
rounds=${ROUNDS:-1}
declare -A ratios=()
row size program fps cpu% cpu-ms/frame screens-shaded
for ((round = 1; round <= rounds; round++)); do
  (( rounds > 1 )) && echo "round $round of $rounds"
  for size in 800x600 1920x1080; do
    corridor_run() { read -r c_fps c_cpu c_ms c_px _ < <(run corridor "$size" "$saver" /s --window "$size" --no-frame-cap); }
    maze3d_run() { read -r m_fps m_cpu m_ms m_px _ < <(run maze3d "$size" "$maze3d" -window -geometry "${size}+0+0" -delay 0); }
    if (( round % 2 )); then corridor_run; maze3d_run; else maze3d_run; corridor_run; fi
    row "$size" "corridor-saver (uncapped)" "$c_fps" "$c_cpu" "$c_ms" "$c_px"
    row "$size" "maze3d -delay 0" "$m_fps" "$m_cpu" "$m_ms" "$m_px"
    ratio=$(awk -v c="$c_fps" -v m="$m_fps" -v cm="$c_ms" -v mm="$m_ms" 'BEGIN {
      if (m + 0 > 0 && cm + 0 > 0) printf "%.2f %.2f", c / m, mm / cm }')
    if [[ -n $ratio ]]; then
      row "$size" "ratio corridor/maze3d" "${ratio% *}" "" "${ratio#* }"
      ratios[$size]+="${ratio% *} "
    fi
  done
done
if (( rounds > 1 )); then
  for size in 800x600 1920x1080; do
    # shellcheck disable=SC2086
    ahead=$(printf '%s\n' ${ratios[$size]:-} | awk '$1 >= 1 { n++ } END { print n + 0 }')
    printf '%-10s median frame-rate ratio %s over %d rounds (corridor ahead in %d)\n' "$size" \
      "$(printf '%s\n' ${ratios[$size]:-} | median)" "$rounds" "$ahead"
  done
fi
for size in 800x600 1920x1080; do
  read -r cap_fps cap_cpu cap_ms cap_px _ < <(run corridor-capped "$size" "$saver" /s --window "$size")
  row "$size" "corridor-saver (frame cap)" "$cap_fps" "$cap_cpu" "$cap_ms" "$cap_px"
done
echo "(ratios above 1 favour the corridor: frame rate, and maze3d's CPU cost per frame over the corridor's)"

if [[ ${PROFILE:-0} == 1 ]] && command -v perf >/dev/null; then
  echo
  echo "Profile of the uncapped corridor at 800x600 (perf, ${seconds}s):"
  XVFB_SCREEN=800x600x24 "$xvfb" bash -c '
    perf record -q -g -o "$1/perf.data" -- timeout -s TERM "$2" "$3" /s --window 800x600 --no-frame-cap \
      >/dev/null 2>&1 || true' _ "$work" "$seconds" "$saver"
  echo "by library:"
  perf report -i "$work/perf.data" --no-children --sort dso --stdio -g none 2>/dev/null |
    grep -v '^#' | grep '%' | head -8
  echo "corridor-saver's own hottest functions:"
  perf report -i "$work/perf.data" --no-children --dsos corridor-saver --sort symbol --stdio \
    -g none 2>/dev/null | grep -v '^#' | grep '%' | head -12
fi
