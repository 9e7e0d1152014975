#!/usr/bin/env bash
# corridor-saver /s under Xvfb: starts, refuses a second copy, plays its
# music, keeps running while the mouse wanders (mouse movement does not end
# it by default), closes on a key press with exit status 0 after the whole
# shutdown, and ends the same way on SIGTERM, on mouse movement when "Exit on
# mouse move" is stored, inside a window named by XSCREENSAVER_WINDOW, and
# when no renderer could start.
set -u
saver=$1
saver_reg=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/audio.raw
export CORRIDOR_SAVER_TRACE=1
fail() { echo "FAIL: $*" >&2; echo "--- saver output:" >&2; cat "$tmp/trace" >&2; exit 1; }

wait_for_window() {
  for _ in $(seq 1 100); do
    xdotool search --name '^corridor-saver$' >/dev/null 2>&1 && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_for_start() {  # pid: until the saver's trace shows its start-up done
  for _ in $(seq 1 100); do
    grep -q "^corridor-saver: set timer$" "$tmp/trace" && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_for_exit() {  # pid seconds
  for _ in $(seq 1 $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

expected_shutdown="close music
unload samples
stop sound
delete preview bitmap
kill timer
stop renderer
shutdown done"

check_run() {  # how it was ended, [the start-up's last steps]
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  steps=$(sed -n 's/^corridor-saver: //p' "$tmp/trace")
  start=$(printf '%s\n' "$steps" | sed -n '1,/^\(set timer\|renderer failed\)$/p')
  [ "$start" = "${2:-$expected_start}" ] || fail "$1: start-up steps were: $start"
  shutdown=$(printf '%s\n' "$steps" | sed -n '/^close music$/,$p')
  [ "$shutdown" = "$expected_shutdown" ] || fail "$1: shutdown steps were: $shutdown"
}

expected_start="load settings
enumerate devices
load preview bitmap
validate mode
full-screen mode
scene start values
start renderer
start sound
frame clock
set timer"

# Key press.
"$saver" /s 2>"$tmp/trace" & pid=$!
wait_for_window "$pid" || fail "no saver window"
# A second full-screen saver on the same display leaves at once.
timeout 30 "$saver" /s 2>"$tmp/second"; second=$?
[ "$second" -eq 0 ] || fail "second saver: exit status $second"
grep -q "already runs" "$tmp/second" || fail "second saver did not step aside: $(cat "$tmp/second")"
sleep 2
xdotool mousemove 10 10 mousemove 600 500 mousemove 30 900
sleep 1
kill -0 "$pid" 2>/dev/null || fail "mouse movement ended the saver"
xdotool key space
wait_for_exit "$pid" 10 || { kill -9 "$pid"; fail "a key press did not end the saver"; }
check_run "key press"

# The music reached the audio output.
python3 - "$tmp/audio.raw" <<'PY' || fail "the full-screen run was silent"
import array, math, sys
data = array.array("h", open(sys.argv[1], "rb").read()[: (1 << 22) & ~1])
rms = math.sqrt(sum(s * s for s in data) / max(len(data), 1))
print(f"audio: {len(data)} samples, rms {rms:.1f}")
sys.exit(0 if len(data) > 44100 and rms > 50 else 1)
PY

# SIGTERM.
"$saver" /s 2>"$tmp/trace" & pid=$!
wait_for_window "$pid" || fail "no saver window"
sleep 1
kill -TERM "$pid"
wait_for_exit "$pid" 10 || { kill -9 "$pid"; fail "SIGTERM did not end the saver"; }
check_run "SIGTERM"

# With "Exit on mouse move" stored, the first 18 moves are withheld and the
# pointer drifting further ends the saver. The window opening under the
# pointer brings one move of its own, which counts too, so 17 of ours are
# withheld and the 18th ends it. The moves are counted, not timed: how fast
# the saver shuts down does not matter.
"$saver_reg" add 'HKEY_CURRENT_USER\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors' --value ExitOnMouseMove --type dword --data 2 >/dev/null || fail "saver-reg"
xdotool mousemove 30 900
"$saver" /s 2>"$tmp/trace" & pid=$!
wait_for_start "$pid" || fail "the saver did not start"
for step in $(seq 1 17); do xdotool mousemove $((300 + step * 3)) 300; done
sleep 1  # time to handle them; a slower saver only makes the check below weaker
kill -0 "$pid" 2>/dev/null || fail "the saver ended within the 17 mouse moves it withholds"
xdotool mousemove 360 300
wait_for_exit "$pid" 10 || { kill -9 "$pid"; fail "the 18th mouse move did not end the saver"; }
check_run "mouse movement"
"$saver_reg" delete 'HKEY_CURRENT_USER\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors' --value ExitOnMouseMove >/dev/null

# Inside another program's window, as X11 screen saver daemons run it.
"$saver" --window 320x240 /s 2>/dev/null & host=$!
wait_for_window "$host" || fail "no host window"
host_window=$(xdotool search --name '^corridor-saver$' | head -n1)
# The previous run's trace already says "set timer"; the new process opens
# its own only after the fork, so start from an empty file or the wait below
# could end at once and signal a process that has not started yet.
: >"$tmp/trace"
XSCREENSAVER_WINDOW=$host_window "$saver" -root 2>>"$tmp/trace" & pid=$!
for _ in $(seq 1 100); do grep -q "set timer" "$tmp/trace" && break; sleep 0.1; done
grep -q "set timer" "$tmp/trace" || { kill -9 "$pid"; fail "the saver in a given window did not start"; }
kill -TERM "$pid"
wait_for_exit "$pid" 10 || { kill -9 "$pid"; fail "the saver in a given window did not end"; }
check_run "daemon window"
kill -TERM "$host"; wait "$host"

# The daemon's window goes away (it unblanked) without a signal to the
# saver: the run ends with it, through the whole shutdown.
"$saver" --window 320x240 /s 2>/dev/null & host=$!
wait_for_window "$host" || fail "no host window"
host_window=$(xdotool search --name '^corridor-saver$' | head -n1)
: >"$tmp/trace"
XSCREENSAVER_WINDOW=$host_window "$saver" --root 2>>"$tmp/trace" & pid=$!
for _ in $(seq 1 100); do grep -q "set timer" "$tmp/trace" && break; sleep 0.1; done
grep -q "set timer" "$tmp/trace" || { kill -9 "$pid"; fail "the saver in a given window did not start"; }
kill -TERM "$host"; wait "$host"
wait_for_exit "$pid" 10 || { kill -9 "$pid"; fail "the saver outlived the window it drew in"; }
check_run "window destroyed"

# No OpenGL at all: the renderer cannot start; the saver stays up, black and
# silent, ends on a key, and still runs its whole shutdown.
LIBGL_DRIVERS_PATH=/nonexistent GALLIUM_DRIVER=nonexistent MESA_LOADER_DRIVER_OVERRIDE=nonexistent \
  "$saver" /s 2>"$tmp/trace" & pid=$!
wait_for_window "$pid" || fail "no saver window without GL"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the saver without GL ended by itself"
xdotool key Escape
wait_for_exit "$pid" 10 || { kill -9 "$pid"; fail "a key press did not end the saver without GL"; }
check_run "no renderer" "$(printf '%s\n' "$expected_start" | sed '/^start sound$/,$d')
renderer failed"
echo "ok"
