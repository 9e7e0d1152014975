#!/usr/bin/env bash
# corridor-saver's configuration mode on a display: the saver (no switch,
# and /c) becomes its settings dialog program; Escape leaves the registry
# untouched, Enter (OK) writes all seventeen values. Run under Xvfb.
set -u
saver=$1
saver_reg=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite SCREENSAVER_NO_DIALOGS=1
fail() { echo "FAIL: $*" >&2; exit 1; }
title="3D Lumora Corridors Screensaver Configuration"
key="HKEY_CURRENT_USER\\Software\\Microsoft\\Screensavers\\Lumora 3D ScreenSaver\\Tarnel corridors"

# Starts the saver with the given switch, waits for the dialog, types a key
# into it and waits for the program to end.
run_with_key() {
  local switch=$1 key_name=$2 window="" status
  # shellcheck disable=SC2086
  "$saver" $switch >"$tmp/out" 2>&1 &
  local pid=$!
  for _ in $(seq 1 600); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "'$switch' ended before its dialog showed: $(cat "$tmp/out")"
    sleep 0.1
  done
  [ -n "$window" ] || { kill "$pid"; fail "'$switch': no dialog window"; }
  # No window manager: the keyboard goes to the window under the pointer.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 20)) $((Y + 20))
  sleep 0.5
  xdotool key "$key_name"
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fail "'$switch': $key_name did not close the dialog"; fi
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || fail "'$switch' $key_name: exit status $status: $(cat "$tmp/out")"
}

run_with_key "" Escape
"$saver_reg" query "$key" >"$tmp/values" 2>&1
! grep -q REG_DWORD "$tmp/values" || fail "Escape stored values: $(cat "$tmp/values")"

run_with_key "/c" Return
"$saver_reg" query "$key" >"$tmp/values" 2>&1 ||
  fail "saver-reg query: $(cat "$tmp/values")"
for name in ShowFPS ShowTime ExitOnMouseMove SFX ZNORMAL ZBROKEN ZMISSING ZLUMORAED MWKORIN Music \
    UseDesktopSettings HiTexQuality RType Height Width BitCount MusicVolume; do
  grep -q "$name" "$tmp/values" || fail "OK did not store $name: $(cat "$tmp/values")"
done
grep -Eiq 'MusicVolume.*(0x0*23|35)' "$tmp/values" || fail "MusicVolume: $(cat "$tmp/values")"
echo ok
