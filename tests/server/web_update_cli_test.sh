#!/usr/bin/env bash
# End to end, without a window: the project's sample data on a maker server
# (free loopback port), a manager installed by the install script, then
# `saver-manager --web-update` and `--install` as a script would run them.
#   web_update_cli_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/server/start-on-free-port.sh"
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite XDG_CONFIG_HOME=$tmp/config HOME=$tmp/home TMPDIR=$tmp/t
mkdir -p "$TMPDIR" "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$top/server/make-sample-data.sh" "$build" "$tmp/data" >/dev/null
start_maker_server "$build" "$tmp/data"
url=$maker_url
[[ $url == http://127.0.0.1:* ]] || fail "server URL: $url"

bash "$top/scripts/install-screensavers.sh" "$build" "$tmp/prefix" >/dev/null 2>&1
manager=$tmp/prefix/lib/screensavers/saver-manager
key='HKLM\SOFTWARE\Halvorn Software\Screensaver Manager'
for name in ManagerServer WebServer FileServer; do
  "$build/platform/registry/saver-reg" add "$key" --value $name --data "$url"
done

"$manager" --web-update >"$tmp/out1" 2>"$tmp/err1" || fail "first update: $(cat "$tmp/err1")"
grep -qx "1 new screensaver available" "$tmp/out1" || fail "summary: $(cat "$tmp/out1")"
grep -qx "    - Coded Corridors" "$tmp/out1" || fail "summary titles: $(cat "$tmp/out1")"
grep -qx "'News and Polls' section updated" "$tmp/out1" || fail "news line: $(cat "$tmp/out1")"
[ -s "$tmp/prefix/share/screensaver-manager/Screenshots/coded-corridors.png" ] || fail "screenshot missing"

"$manager" --web-update --no >"$tmp/out2" 2>"$tmp/err2" || fail "second update"
grep -qx "There are currently no updates available" "$tmp/out2" || fail "no-updates text: $(cat "$tmp/out2")"

"$manager" --install coded-corridors >"$tmp/out3" 2>"$tmp/err3" || fail "install: $(cat "$tmp/err3")"
[ -x "$tmp/prefix/lib/screensavers/coded-corridors" ] || fail "program not installed"
[ -f "$tmp/prefix/share/screensaver-manager/NewScreensavers/coded-corridors.xml" ] || fail "no NewScreensavers file"
[ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(ls "$TMPDIR")"

status=0; "$manager" --web-update --maybe 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "bad usage gave $status"
status=0; "$manager" --install 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "bad usage of --install gave $status"

# A server that is gone: exit 1 with the connection text.
"$build/platform/registry/saver-reg" add "$key" --value ManagerServer --data "http://127.0.0.1:1"
"$build/platform/registry/saver-reg" add "$key" --value LastUpdateTime --type dword --data 0
status=0; "$manager" --web-update 2>"$tmp/err4" >/dev/null || status=$?
[ $status -eq 1 ] || fail "failed update gave $status"
grep -q "^Connection problem" "$tmp/err4" || fail "failure text: $(cat "$tmp/err4")"
echo "web update command line: all checks passed"
