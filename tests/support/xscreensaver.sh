# Shell helpers for tests that run the real xscreensaver daemon (sourced).
#
# xscreensaver starts no hack while it runs as root, so as root the daemon
# runs as the unprivileged user "nobody" with a temporary HOME; otherwise it
# runs as the caller. Everything it starts must be readable by that user:
# the test copies its programs into the world-readable folder that
# xss_setup makes.
#
#   xss_begin                   xss_require, then xss_setup on a new $tmp
#                               removed at exit; fail MESSAGE shows the log
#   xss_require                 exits 77 (skipped) with a message when the
#                               daemon or a tool is missing
#   xss_setup DIR               DIR becomes the test's folder; XSS_HOME is
#                               the daemon user's HOME inside it
#   xss_write_settings PROGRAM-LINE...
#                               a ~/.xscreensaver running the first of the
#                               given programs: lines in "one screensaver"
#                               mode, without locking or fading
#   xss_as_user CMD...          runs CMD as the daemon user, with HOME,
#                               DISPLAY and XSS_PATH in front of PATH
#   xss_start_daemon            starts the daemon (log: $XSS_LOG) and waits
#                               until it answers
#   xss_command ARGS...         xscreensaver-command ARGS as the daemon user
#   xss_wait_hack NAME SECONDS  waits until the daemon's log says it started
#                               NAME; sets XSS_HACK_PID, XSS_HACK_WINDOW and
#                               XSS_HACK_LINE
#   xss_wait_gone PID SECONDS   waits until process PID has ended
#   xss_expect_corridor_on_screen NAME, xss_deactivate_ends_saver PID
#                               the checks both daemon tests make
#   xss_describe_process PID    what a process that should have ended is
#                               doing (for a failure's log)
#   xss_fix_corridor_look SAVER-REG REGISTRY
#                               the saver's look fixed, for screenshots
#   xss_capture_references SAVER REGISTRY DIR
#                               the saver's own pictures of a run's start
#   xss_screen_shows_corridor FILE DIR
#                               screenshot into FILE, loosely compared with
#                               those pictures
#   xss_stop_daemon             ends the daemon this shell started
#
# Variables passed on to the daemon (and so to its hacks) are those named in
# XSS_ENV (a list of NAME=VALUE words).

xss_require() {
  local missing=()
  for tool in xscreensaver xscreensaver-command import compare convert; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if [ "$(id -u)" -eq 0 ] && ! command -v runuser >/dev/null 2>&1; then missing+=(runuser); fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: ${missing[*]} not installed (scripts/install-deps.sh installs them)"
    exit 77
  fi
}

# The usual start of a test: skipped without the daemon, then a fresh test
# folder (see xss_setup) in $tmp, removed at the end together with the
# daemon; fail MESSAGE ends the test and shows the daemon's log.
xss_begin() {
  xss_require
  tmp=$(mktemp -d)
  trap 'xss_stop_daemon; rm -rf "$tmp"' EXIT
  xss_setup "$tmp"
}

fail() {
  echo "FAIL: $*" >&2
  echo "--- daemon log:" >&2
  cat "$XSS_LOG" >&2
  exit 1
}

xss_setup() {
  XSS_DIR=$1
  chmod 755 "$XSS_DIR"
  XSS_HOME=$XSS_DIR/home
  XSS_PATH=$XSS_DIR/bin
  XSS_LOG=$XSS_DIR/daemon.log
  mkdir -p "$XSS_HOME" "$XSS_PATH"
  chmod 755 "$XSS_PATH"
  if [ "$(id -u)" -eq 0 ]; then
    XSS_USER=nobody
    chown -R "$XSS_USER" "$XSS_HOME"
  else
    XSS_USER=
  fi
  XSS_DAEMON_PID=
  XSS_ENV=${XSS_ENV:-}
  # A sanitizer build reads its leak suppressions as the daemon user too;
  # the checkout may be in a home folder that user cannot read.
  local suppressions
  suppressions=$(printf '%s\n' "${LSAN_OPTIONS:-}" | tr ':' '\n' | sed -n 's/^suppressions=//p')
  if [ -n "$suppressions" ] && [ -r "$suppressions" ]; then
    cp "$suppressions" "$XSS_DIR/lsan.supp"
    chmod 644 "$XSS_DIR/lsan.supp"
    LSAN_OPTIONS=$(printf '%s' "$LSAN_OPTIONS" | sed "s|suppressions=[^:]*|suppressions=$XSS_DIR/lsan.supp|")
    export LSAN_OPTIONS
  fi
}

xss_write_settings() {
  {
    echo "mode: one"
    echo "selected: 0"
    echo "timeout: 1:00:00"
    echo "cycle: 0:10:00"
    echo "lock: False"
    echo "splash: False"
    echo "fade: False"
    echo "unfade: False"
    echo "dpmsEnabled: False"
    echo "programs: \\"
    for line in "$@"; do printf '  %s \\n\\\n' "$line"; done
    echo ""
  } >"$XSS_HOME/.xscreensaver"
  [ -z "$XSS_USER" ] || chown "$XSS_USER" "$XSS_HOME/.xscreensaver"
}

xss_as_user() {
  # shellcheck disable=SC2086  # XSS_ENV is a list of words
  local run=(env HOME="$XSS_HOME" DISPLAY="$DISPLAY" PATH="$XSS_PATH:$PATH" $XSS_ENV "$@")
  if [ -n "$XSS_USER" ]; then
    (cd "$XSS_DIR" && runuser -u "$XSS_USER" -- "${run[@]}")
  else
    (cd "$XSS_DIR" && "${run[@]}")
  fi
}

xss_command() { xss_as_user xscreensaver-command "$@"; }

xss_start_daemon() {
  xss_as_user xscreensaver --no-splash --verbose >"$XSS_LOG" 2>&1 &
  XSS_DAEMON_PID=$!
  for _ in $(seq 1 200); do
    xss_command -version >/dev/null 2>&1 && return 0
    kill -0 "$XSS_DAEMON_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "xscreensaver did not start:" >&2
  cat "$XSS_LOG" >&2
  return 1
}

xss_wait_hack() {  # name seconds
  local line
  for _ in $(seq 1 $(($2 * 10))); do
    line=$(grep -E "forked \"[^\"]*$1[^\"]*\" in pid [0-9]+ on window 0x[0-9a-f]+" "$XSS_LOG" | tail -n1)
    if [ -n "$line" ]; then
      XSS_HACK_LINE=$line
      XSS_HACK_PID=$(printf '%s\n' "$line" | sed -E 's/.* in pid ([0-9]+) on window.*/\1/')
      XSS_HACK_WINDOW=$(printf '%s\n' "$line" | sed -E 's/.* on window (0x[0-9a-f]+).*/\1/')
      return 0
    fi
    sleep 0.1
  done
  return 1
}

xss_wait_gone() {  # pid seconds
  for _ in $(seq 1 $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

xss_stop_daemon() {
  [ -n "$XSS_DAEMON_PID" ] || return 0
  xss_command -exit >/dev/null 2>&1
  xss_wait_gone "$XSS_DAEMON_PID" 5 || kill "$XSS_DAEMON_PID" 2>/dev/null
  wait "$XSS_DAEMON_PID" 2>/dev/null
  XSS_DAEMON_PID=
}

# The environment variable NAME of process PID (empty when unset).
xss_process_env() {  # pid name
  tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | sed -n "s/^$2=//p" | head -n1
}

# The saver's coded look from the start, and no change of look: what the
# screen shows a few seconds in is then known. Written with saver-reg into
# the registry file REGISTRY (the daemon user's).
xss_fix_corridor_look() {  # saver-reg registry
  SCREENSAVER_REGISTRY=$2 "$1" add \
    'HKEY_CURRENT_USER\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors' \
    --value RType --type dword --data 3 >/dev/null
}

# How far apart two pictures are in their coarse colours: the root-mean-
# square difference of both shrunk to 4x3 colour pixels, 0 (alike) .. 1.
# Shrinking that far leaves the layout of light and colour (the dark far
# end, the lit walls) and drops detail that differs from run to run (the
# glyphs, the walk's exact place). The corridor against its own capture at
# about the same scene time: some 0.01 to 0.02; against a black screen 0.06;
# against other worlds or noise 0.3 and more.
xss_picture_distance() {  # a b
  local small_a=$XSS_DIR/.distance-a.png small_b=$XSS_DIR/.distance-b.png
  convert "$1" -resize '4x3!' -type TrueColor "$small_a" &&
    convert "$2" -resize '4x3!' -type TrueColor "$small_b" &&
    compare -metric RMSE "$small_a" "$small_b" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'
}

# The saver's own pictures of the first seconds of a run (2 to 21.5 s of
# scene time, the saver's look fixed by xss_fix_corridor_look) into folder DIR,
# at the screen's size. The run under test walks its own random way: the
# pictures cover the walk, a turn to a door, a world and the walk back, so
# that one of them is near whatever the screen shows.
xss_capture_references() {  # saver registry dir
  local width height
  read -r width height < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
  SCREENSAVER_REGISTRY=$2 "$1" --capture "$3" --size "${width}x${height}" --skip-ms 2000 \
    --step-ms 1500 --frames 14 --seed 1 >/dev/null 2>&1
}

# Whether the screen shows the corridor: a picture with detail (not one
# flat colour) whose coarse colours are close to one of the saver's own
# pictures in folder REFERENCES (how far the walk has gone when the
# screenshot is taken depends on the machine's load). Saves the screenshot
# as FILE; says what it measured.
xss_screen_shows_corridor() {  # file references
  import -window root "$1" || { echo "no screenshot"; return 1; }
  local detail distance nearest=1
  detail=$(convert "$1" -colorspace Gray -format '%[fx:standard_deviation]' info:)
  for reference in "$2"/frame-*.png; do
    distance=$(xss_picture_distance "$1" "$reference")
    nearest=$(awk -v a="$nearest" -v b="$distance" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "screen: detail $detail, distance to the nearest capture $nearest"
  awk -v d="$detail" -v l="$nearest" 'BEGIN { exit !(d > 0.03 && l < 0.035) }'
}

# After the saver has run a few seconds: the screen must show the corridor
# like the pictures in $tmp/reference (xss_capture_references); the
# screenshot is kept as $TEST_OUTPUT_DIR/NAME for looking at.
xss_expect_corridor_on_screen() {  # name
  local shot=${TEST_OUTPUT_DIR:-$tmp}/$1
  # A loaded machine can take seconds over the first frames in software:
  # wait until the screen shows anything at all.
  sleep 2
  for _ in $(seq 1 30); do
    import -window root "$shot" 2>/dev/null &&
      awk -v d="$(convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]' info:)" \
        'BEGIN { exit !(d > 0.03) }' && break
    sleep 1
  done
  sleep 1
  xss_screen_shows_corridor "$shot" "$tmp/reference" || fail "the screen does not show the corridor (see $shot)"
}

# `xscreensaver-command -deactivate` must end the saver PID, through its
# shutdown. The daemon hands that to its helper process, which ends the
# screen saver it started (XSS_HACK_PID, see xss_wait_hack) and destroys
# its window; on a machine busy with a parallel test run the helper can take
# many seconds to get to it, so the saver's 15 s count from when the helper
# says it ends it (or destroys the window first). (Rarely, Mesa's software
# renderer then stalls releasing the GL objects, and the saver's own time
# limit for a shutdown ends it.)
xss_deactivate_ends_saver() {  # pid
  xss_command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
  local waited=0 told=no
  while kill -0 "$1" 2>/dev/null; do
    if grep -q "killing pid $XSS_HACK_PID " "$XSS_LOG"; then told=yes; break; fi
    [ $((waited += 1)) -le 600 ] || break
    sleep 0.1
  done
  if ! xss_wait_gone "$1" 15; then
    # The saver, its parent and theirs (the daemon's helper).
    local pid=$1 _
    for _ in 1 2 3; do
      if [ -z "$pid" ] || [ "$pid" -le 1 ]; then break; fi
      xss_describe_process "$pid" >&2
      pid=$(ps -o ppid= -p "$pid" | tr -d ' ')
    done
    [ $told = yes ] || fail "the daemon did not end its screen saver within 60 s of -deactivate"
    fail "the saver still runs 15 s after the daemon ended it"
  fi
  grep -q "^corridor-saver: close music$" "$XSS_LOG" || fail "the saver did not shut down"
}

# What a process that should have ended is doing, for a failure's log: its
# parent, and per thread its state, kernel wait point and signal masks
# (pending, blocked, caught), so that a lost stop signal or a thread stuck
# in the driver shows.
xss_describe_process() {  # pid
  echo "--- process $1:"
  ps -o pid,ppid,stat,etime,args -p "$1" 2>&1
  local task
  for task in /proc/"$1"/task/*; do
    [ -d "$task" ] || continue
    printf '%s %s state=%s wchan=%s %s\n' "${task##*/}" "$(cat "$task/comm" 2>/dev/null)" \
      "$(awk '/^State:/ { print $2 }' "$task/status" 2>/dev/null)" "$(cat "$task/wchan" 2>/dev/null)" \
      "$(grep -E '^(SigPnd|ShdPnd|SigBlk|SigCgt):' "$task/status" 2>/dev/null | tr -s '\t\n' '  ')"
  done
}
