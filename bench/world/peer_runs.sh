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
run() {
  local name=$1 size=$2
  shift 2
  local dir=$work/$name-$size
  rm -rf "$dir"
  mkdir -p "$dir/hud"
  XVFB_SCREEN=${size}x24 "$xvfb" bash -c '
    dir=$1; seconds=$2; shift 2
    GALLIUM_HUD=fps,ps-invocations GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
      GALLIUM_HUD_DUMP_DIR=$dir/hud "$@" >"$dir/out.log" 2>&1 &
    pid=$!
    sleep "$seconds"
    read -r -a stat < /proc/$pid/stat || true
    awk "/^VmHWM:/ { print \$2 }" /proc/$pid/status > "$dir/hwm_kb" || true
    kill -TERM $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    # utime and stime (fields 14 and 15) in clock ticks, threads included.
    echo $(( stat[13] + stat[14] )) > "$dir/cpu_ticks"
  ' _ "$dir" "$seconds" "$@"
  local fps frames shaded hwm
  fps=$(awk 'NR > 2 { sum += $1; n++ } END { if (n) printf "%.1f", sum / n; else print "n/a" }' \
        "$dir/hud/fps" 2>/dev/null || echo n/a)
  frames=$(awk '{ sum += $1 } END { print sum + 0 }' "$dir/hud/fps" 2>/dev/null || echo 0)
  shaded=$(awk -v px="$(( ${size%x*} * ${size#*x} ))" \
           'NR > 2 { sum += $1; n++ } END { if (n) printf "%.2f", sum / n / px; else print "n/a" }' \
           "$dir/hud/ps_invocations" 2>/dev/null || echo n/a)
  hwm=$(awk '{ printf "%.1f", $1 / 1024 }' "$dir/hwm_kb" 2>/dev/null || true)
  awk -v t="$(cat "$dir/cpu_ticks")" -v hz="$ticks" -v s="$seconds" -v f="$frames" \
      'BEGIN { printf "%.0f ", t / hz / s * 100; if (f > 0) printf "%.2f\n", t / hz * 1000 / f; else print "n/a" }' |
    { read -r cpu ms; echo "$fps $cpu $ms $shaded ${hwm:-n/a}"; }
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
