# Shared by the benchmarks that run the saver beside xscreensaver's GL hacks:
#   default_seconds=N; source "$(dirname "$0")/peer_runs.sh" "$@"
# takes the script's arguments [BUILD_DIR] [SECONDS] and sets root, build,
# seconds, saver, saver_reg and a scratch folder work (removed on exit).
# Each program runs alone in its own Xvfb screen of the frame's size,
# rendered by Mesa's software renderer; Mesa's HUD dumps one frame rate a
# second.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/world}
seconds=${2:-$default_seconds}
saver=$build/saver/corridor-saver
saver_reg=$build/platform/registry/saver-reg
for tool in "$saver" "$saver_reg"; do
  [[ -x $tool ]] || { echo "missing $tool (build corridor-saver and saver-reg)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xvfb=$root/tests/support/with-xvfb.sh
ticks=$(getconf CLK_TCK)
peers=/usr/libexec/xscreensaver
"$root/bench/install-deps.sh"

# run NAME SIZE COMMAND... : runs the command alone under its own Xvfb for
# $seconds and prints "fps cpu% cpu_ms_per_frame screens_shaded peak_rss_mb":
# mean frames per second (first two seconds skipped as warm-up), CPU use in
# percent of one core, CPU milliseconds per frame (all threads, so it holds
# up when other work shares the machine), fragments shaded per frame in
# screens of the frame's size (Mesa's pipeline statistics; they do not
# depend on the machine's load) and the peak resident size in MB.
run() { run_between "" "" "$@"; }

# run_between FROM UNTIL NAME SIZE COMMAND... : the same, measured only from
# the first output line matching FROM to the first matching UNTIL (grep
# patterns; the program's output, traces included). The program runs until
# UNTIL or for at most $window_limit seconds; figures come from Mesa's
# per-second dumps that fall whole inside the window, and from the CPU time
# the program used over it. Empty patterns: the whole run of $seconds.
window_limit=${WINDOW_LIMIT:-180}
run_between() {
  local from=$1 until=$2 name=$3 size=$4
  shift 4
  local dir=$work/$name-$size
  rm -rf "$dir"
  mkdir -p "$dir/hud"
  XVFB_SCREEN=${size}x24 "$xvfb" bash -c '
    dir=$1; seconds=$2; from=$3; until=$4; limit=$5; shift 5
    GALLIUM_HUD=fps,ps-invocations GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
      GALLIUM_HUD_DUMP_DIR=$dir/hud "$@" >"$dir/out.log" 2>&1 &
    pid=$!
    # "ticks dumps seconds": CPU ticks so far (utime + stime, fields 14
    # and 15, threads included), per-second dumps written, wall clock.
    snapshot() {
      local stat
      read -r -a stat < /proc/$pid/stat || return 1
      echo "$(( stat[13] + stat[14] )) $(cat "$dir/hud/fps" 2>/dev/null | wc -l) $(date +%s.%N)"
    }
    wait_for() {  # PATTERN: true once the output shows it
      local end=$(( SECONDS + limit ))
      while (( SECONDS < end )); do
        grep -q -- "$1" "$dir/out.log" 2>/dev/null && return 0
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.1
      done
      return 1
    }
    if [[ -z $from ]]; then
      snapshot > "$dir/start"
      sleep "$seconds"
      snapshot > "$dir/end"
    elif wait_for "$from"; then
      snapshot > "$dir/start"
      wait_for "$until" && snapshot > "$dir/end"
    fi
    awk "/^VmHWM:/ { print \$2 }" /proc/$pid/status > "$dir/hwm_kb" || true
    kill -TERM $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
  ' _ "$dir" "$seconds" "$from" "$until" "$window_limit" "$@"
  local hwm
  hwm=$(awk '{ printf "%.1f", $1 / 1024 }' "$dir/hwm_kb" 2>/dev/null || true)
  if [[ ! -s $dir/start || ! -s $dir/end ]]; then
    echo "n/a n/a n/a n/a ${hwm:-n/a}"
    return
  fi
  local t0 n0 w0 t1 n1 w1
  read -r t0 n0 w0 < "$dir/start"
  read -r t1 n1 w1 < "$dir/end"
  # Whole runs skip two dumps as warm-up and count CPU time against every
  # frame drawn; windows skip the dump that began before them and count the
  # frames at their mean rate over the window's length.
  local first=3 seconds_in=$seconds
  if [[ -n $from ]]; then
    first=$(( n0 + 2 ))
    seconds_in=$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')
  fi
  mean_dumps() {  # FILE DIVISOR
    awk -v a="$first" -v b="$n1" -v d="$2" \
      'NR >= a && NR <= b { sum += $1; n++ } END { if (n) printf "%.2f", sum / n / d; else print "n/a" }' \
      "$1" 2>/dev/null || echo n/a
  }
  local fps shaded frames
  fps=$(mean_dumps "$dir/hud/fps" 1)
  shaded=$(mean_dumps "$dir/hud/ps_invocations" "$(( ${size%x*} * ${size#*x} ))")
  if [[ -n $from ]]; then
    frames=$(awk -v f="$fps" -v s="$seconds_in" 'BEGIN { print f * s }')
  else
    frames=$(awk -v b="$n1" 'NR <= b { sum += $1 } END { print sum + 0 }' "$dir/hud/fps")
  fi
  awk -v t="$(( t1 - t0 ))" -v hz="$ticks" -v s="$seconds_in" -v f="$frames" -v fps="$fps" \
      -v shaded="$shaded" -v hwm="${hwm:-n/a}" 'BEGIN {
        if (fps + 0 > 0) printf "%.1f ", fps; else printf "n/a "
        printf "%.0f ", t / hz / s * 100
        if (f + 0 > 0) printf "%.2f", t / hz * 1000 / f; else printf "n/a"
        printf " %s %s\n", shaded, hwm }'
}

row() { printf '%-10s %-32s %8s %6s %13s %15s\n' "$@"; }

# Reads numbers, one a line; prints their median.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# A scratch settings store with the saver's defaults (clock shown, music
# and effects on); set_setting NAME VALUE changes one DWORD.
export SCREENSAVER_REGISTRY=$work/registry.sqlite
settings_key='HKCU\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors'
set_setting() { "$saver_reg" add "$settings_key" --value "$1" --type dword --data "$2" >/dev/null; }
# The dummy audio driver still mixes (decodes the music) as a device would.
export SDL_AUDIODRIVER=dummy
