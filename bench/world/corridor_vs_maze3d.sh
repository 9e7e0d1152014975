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

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/world}
seconds=${2:-20}
saver=$build/saver/corridor-saver
saver_reg=$build/platform/registry/saver-reg
maze3d=/usr/libexec/xscreensaver/maze3d

for tool in "$saver" "$saver_reg"; do
  [[ -x $tool ]] || { echo "missing $tool (build corridor-saver and saver-reg)" >&2; exit 1; }
done
[[ -x $maze3d ]] || { echo "missing $maze3d (apt-get install xscreensaver-gl)" >&2; exit 1; }
# A private X server per run on a display number of its own choosing, so
# the benchmark can run beside the test suite.
xvfb=$root/tests/support/with-xvfb.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A scratch registry: the plain look only, no overlay, no sound.
export SCREENSAVER_REGISTRY=$work/registry.sqlite
key='HKCU\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors'
"$saver_reg" add "$key" --value RType --type dword --data 2
for name in ShowTime ShowFPS Music SFX; do
  "$saver_reg" add "$key" --value "$name" --type dword --data 1  # 1 = off, 2 = on
done
export SDL_AUDIODRIVER=dummy

ticks=$(getconf CLK_TCK)

# run NAME SIZE COMMAND... : runs the command alone under its own Xvfb for
# $seconds, prints "fps cpu% cpu_ms_per_frame".
run() {
  local name=$1 size=$2
  shift 2
  local dir=$work/$name-$size
  mkdir -p "$dir/hud"
  XVFB_SCREEN=${size}x24 "$xvfb" bash -c '
    dir=$1; seconds=$2; ticks=$3; shift 3
    GALLIUM_HUD=fps,ps-invocations GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
      GALLIUM_HUD_DUMP_DIR=$dir/hud "$@" >"$dir/out.log" 2>&1 &
    pid=$!
    sleep "$seconds"
    read -r -a stat < /proc/$pid/stat || true
    kill -TERM $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    # utime and stime (fields 14 and 15) in clock ticks, threads included.
    echo $(( stat[13] + stat[14] )) > "$dir/cpu_ticks"
  ' _ "$dir" "$seconds" "$ticks" "$@"
  local fps
  fps=$(awk 'NR > 2 { sum += $1; n++ } END { if (n) printf "%.1f", sum / n; else print "n/a" }' \
        "$dir/hud/fps" 2>/dev/null || echo n/a)
  local frames shaded
  frames=$(awk '{ sum += $1 } END { print sum + 0 }' "$dir/hud/fps" 2>/dev/null || echo 0)
  # Fragments shaded per frame (the HUD's per-frame mean each second), in
  # screens of the frame's size: what the software rasteriser had to fill.
  shaded=$(awk -v px="$(( ${size%x*} * ${size#*x} ))" \
           'NR > 2 { sum += $1; n++ } END { if (n) printf "%.2f", sum / n / px; else print "n/a" }' \
           "$dir/hud/ps_invocations" 2>/dev/null || echo n/a)
  awk -v t="$(cat "$dir/cpu_ticks")" -v hz="$ticks" -v s="$seconds" -v f="$frames" \
      'BEGIN { printf "%.0f ", t / hz / s * 100; if (f > 0) printf "%.2f\n", t / hz * 1000 / f; else print "n/a" }' |
    { read -r cpu ms; echo "$fps $cpu $ms $shaded"; }
}

row() { printf '%-10s %-28s %8s %6s %13s %15s\n' "$@"; }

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
    corridor_run() { read -r c_fps c_cpu c_ms c_px < <(run corridor "$size" "$saver" /s --window "$size" --no-frame-cap); }
    maze3d_run() { read -r m_fps m_cpu m_ms m_px < <(run maze3d "$size" "$maze3d" -window -geometry "${size}+0+0" -delay 0); }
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
    printf '%s\n' ${ratios[$size]:-} | sort -n | awk -v s="$size" '
      { v[NR] = $1; if ($1 >= 1) ahead++ }
      END { if (NR) printf "%-10s median frame-rate ratio %.2f over %d rounds (corridor ahead in %d)\n",
                         s, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), NR, ahead + 0 }'
  done
fi
for size in 800x600 1920x1080; do
  read -r cap_fps cap_cpu cap_ms cap_px < <(run corridor-capped "$size" "$saver" /s --window "$size")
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
