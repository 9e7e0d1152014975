#!/usr/bin/env bash
# corridor-saver under the real xscreensaver daemon, set up as a user would:
# "corridor-saver -root" in the programs of ~/.xscreensaver. The daemon
# starts it with "--root" and XSCREENSAVER_WINDOW on `-activate`; the saver
# must draw the corridor into the daemon's window and end on `-deactivate`.
#   xscreensaver_daemon_test.sh CORRIDOR_SAVER SAVER_REG
# Runs under Xvfb (the daemon must be able to open the display).
set -u
saver=$1
saver_reg=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/xscreensaver.sh
. "$here/../../support/xscreensaver.sh"
xss_begin
cp "$saver" "$XSS_PATH/corridor-saver"
chmod 755 "$XSS_PATH/corridor-saver"
XSS_ENV="SCREENSAVER_REGISTRY=$XSS_HOME/registry.sqlite SDL_AUDIODRIVER=dummy
  CORRIDOR_SAVER_TRACE=1 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}"
xss_write_settings "corridor-saver -root"
xss_fix_corridor_look "$saver_reg" "$XSS_HOME/registry.sqlite" || fail "saver-reg failed"

# What the corridor looks like at this size, to compare the screen with.
xss_capture_references "$saver" "$XSS_HOME/registry.sqlite" "$tmp/reference" || fail "reference capture failed"
[ -z "$XSS_USER" ] || chown -R "$XSS_USER" "$XSS_HOME"

xss_start_daemon || fail "the daemon did not start"
xss_command -activate >/dev/null || fail "xscreensaver-command -activate failed"
xss_wait_hack corridor-saver 20 || fail "the daemon started no corridor-saver"
echo "daemon: $XSS_HACK_LINE"
case $XSS_HACK_LINE in
  *"corridor-saver --root"*) ;;
  *) fail "expected the daemon to pass --root: $XSS_HACK_LINE" ;;
esac

# The saver runs, in the daemon's window, and has finished its start-up.
for _ in $(seq 1 200); do
  grep -q "^corridor-saver: set timer$" "$XSS_LOG" && break
  kill -0 "$XSS_HACK_PID" 2>/dev/null || fail "the saver ended: $(grep corridor-saver "$XSS_LOG")"
  sleep 0.1
done
grep -q "^corridor-saver: set timer$" "$XSS_LOG" || fail "the saver did not finish its start-up"
[ "$(xss_process_env "$XSS_HACK_PID" XSCREENSAVER_WINDOW)" = "$XSS_HACK_WINDOW" ] ||
  fail "the saver was not given the daemon's window $XSS_HACK_WINDOW"

# The screen shows the corridor; -deactivate ends the saver.
xss_expect_corridor_on_screen xscreensaver-daemon-screen.png
xss_deactivate_ends_saver "$XSS_HACK_PID"
if grep -q "unknown option" "$XSS_LOG"; then fail "the saver refused an option"; fi
echo "ok"
