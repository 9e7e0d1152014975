#!/usr/bin/env bash
# The manager as the desktop's screen saver, end to end, with the real
# xscreensaver daemon under Xvfb: install into a temporary prefix, start the
# daemon with the user's own settings, `saver-manager --activate`, then
# `xscreensaver-command -activate`. The daemon must run the manager, the
# manager the corridor saver inside the daemon's window (the screen shows
# the corridor), and `-deactivate` must end both with the run recorded.
# ~/.xscreensaver may differ only in its programs list and the selection,
# and the old file must be kept as a backup.
#   xscreensaver_manager_test.sh BUILD_DIR
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
# shellcheck source=../../support/xscreensaver.sh
. "$top/tests/support/xscreensaver.sh"
xss_begin
prefix=$tmp/prefix
registry=$XSS_HOME/registry.sqlite
XSCREENSAVER_CONFIG_DIR=$tmp/xscreensaver-config SCREENSAVER_REGISTRY=$registry \
  bash "$top/scripts/install-screensavers.sh" "$build" "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "install failed"; }
system_dir=$prefix/lib/screensavers
config=$prefix/share/screensaver-manager/XML/configuration.xml
# Count the runs, so that a run that ended through the daemon shows.
sed -i -e 's/<Cycling enabled="true" type="ByTime">/<Cycling enabled="true" type="ByRuns">/' \
  -e 's/<ByRuns n="1" already="0" \/>/<ByRuns n="5" already="0" \/>/' "$config"
grep -q '<ByRuns n="5" already="0" />' "$config" || fail "unexpected catalogue: $(cat "$config")"
XSS_ENV="SCREENSAVER_REGISTRY=$registry SDL_AUDIODRIVER=dummy CORRIDOR_SAVER_TRACE=1
  LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}"

# The user's settings as xscreensaver-settings writes them.
cat >"$XSS_HOME/.xscreensaver" <<'EOF'
# XScreenSaver Preferences File
timeout:	1:00:00
cycle:		0:10:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		random
selected:	-1

programs:								      \
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\
				xflame --root				    \n\

pointerHysteresis:	10
EOF
[ -z "$XSS_USER" ] || chown "$XSS_USER" "$XSS_HOME/.xscreensaver"
cp "$XSS_HOME/.xscreensaver" "$tmp/settings-before"

# What the corridor looks like at this size, to compare the screen with.
xss_fix_corridor_look "$system_dir/saver-reg" "$registry" || fail "saver-reg failed"
xss_capture_references "$system_dir/corridor-saver" "$registry" "$tmp/reference" || fail "reference capture failed"
[ -z "$XSS_USER" ] || chown -R "$XSS_USER" "$prefix/share/screensaver-manager" "$XSS_HOME"

# The daemon already runs when the manager is made the screen saver: it
# must pick up the change by itself.
xss_start_daemon || fail "the daemon did not start"
xss_as_user "$system_dir/saver-manager" --activate >"$tmp/activate.out" 2>&1 ||
  fail "saver-manager --activate: $(cat "$tmp/activate.out")"
echo "activate: $(cat "$tmp/activate.out")"

# Only the programs list and the choice changed; the old file is kept.
cmp -s "$tmp/settings-before" "$XSS_HOME/.xscreensaver.saver-manager.bak" || fail "no backup of ~/.xscreensaver"
changes=$(diff "$tmp/settings-before" "$XSS_HOME/.xscreensaver" | grep '^[<>]')
echo "$changes"
unexpected=$(printf '%s\n' "$changes" |
  grep -v -E "^< (mode|selected):|^> (mode:[[:space:]]+one|selected:[[:space:]]+3)\$|^> .*\"Screensaver Manager\" $system_dir/saver-manager -root")
[ -z "$unexpected" ] || fail "~/.xscreensaver changed beyond the list and the choice: $unexpected"
[ "$(printf '%s\n' "$changes" | grep -c '^>')" = 3 ] || fail "expected three changed lines"

xss_command -activate >/dev/null || fail "xscreensaver-command -activate failed"
xss_wait_hack saver-manager 20 || fail "the daemon started no saver-manager"
echo "daemon: $XSS_HACK_LINE"
manager_pid=$XSS_HACK_PID
saver_pid=
for _ in $(seq 1 200); do
  saver_pid=$(pgrep -P "$manager_pid" 2>/dev/null | head -n1)
  [ -n "$saver_pid" ] && grep -q "^corridor-saver: set timer$" "$XSS_LOG" && break
  kill -0 "$manager_pid" 2>/dev/null || fail "the manager ended"
  sleep 0.1
done
[ -n "$saver_pid" ] || fail "the manager started no screensaver"
grep -q "^corridor-saver: set timer$" "$XSS_LOG" || fail "the saver did not finish its start-up"
saver_args=$(tr '\0' ' ' <"/proc/$saver_pid/cmdline")
echo "saver: $saver_args"
case $saver_args in
  *"corridor-saver -window-id $XSS_HACK_WINDOW "*) ;;
  *) fail "the saver was not started on the daemon's window $XSS_HACK_WINDOW: $saver_args" ;;
esac

xss_expect_corridor_on_screen xscreensaver-manager-screen.png
xss_deactivate_ends_saver "$saver_pid"
if ! xss_wait_gone "$manager_pid" 15; then
  xss_describe_process "$manager_pid" >&2
  fail "the manager still runs after -deactivate"
fi
grep -q '<ByRuns n="5" already="1" />' "$config" || fail "the run was not recorded: $(grep ByRuns "$config")"
echo "ok"
