#!/usr/bin/env bash
# corridor-saver without a display: usage, refused command lines, the
# configuration mode's message and the password switch.
set -u
saver=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite SCREENSAVER_NO_DIALOGS=1
unset DISPLAY WAYLAND_DISPLAY XSCREENSAVER_WINDOW
fail() { echo "FAIL: $*" >&2; exit 1; }

"$saver" --help >"$tmp/out" 2>&1 || fail "--help: exit status $?"
grep -q -- "--capture DIR" "$tmp/out" || fail "--help printed: $(cat "$tmp/out")"

for args in "/p" "/p nonsense" "--frames" "--window 10" "/p 5 --capture x" "--bogus"; do
  # shellcheck disable=SC2086
  "$saver" $args >"$tmp/out" 2>&1; status=$?
  [ "$status" -eq 2 ] || fail "'$args': exit status $status, expected 2"
  grep -q "see --help" "$tmp/out" || fail "'$args' printed: $(cat "$tmp/out")"
done

for args in "" "/c" "-C:1234"; do
  # shellcheck disable=SC2086
  "$saver" $args >"$tmp/out" 2>&1 || fail "'$args': exit status $?"
  grep -q "saver-reg" "$tmp/out" || fail "configuration '$args' printed: $(cat "$tmp/out")"
done

# The dialog program missing from beside the saver: said so, with the same hint.
cp "$saver" "$tmp/alone"
"$tmp/alone" /c >"$tmp/out" 2>&1 || fail "/c without the dialog program: exit status $?"
grep -q "cannot be started.*saver-reg" "$tmp/out" || fail "/c without the dialog program printed: $(cat "$tmp/out")"

"$saver" /a >"$tmp/out" 2>&1 || fail "/a: exit status $?"
[ ! -s "$tmp/out" ] || fail "/a printed: $(cat "$tmp/out")"

# No display at all: a full-screen run fails cleanly.
timeout 30 "$saver" /s >"$tmp/out" 2>&1; status=$?
[ "$status" -eq 1 ] || fail "/s without a display: exit status $status"
echo ok
