#!/usr/bin/env bash
# The third check of crash_consistency.sh, run on the X display it is given:
#   saver_kills.sh SAVER SAVER_REG KILLS
set -uo pipefail
saver=$1
saver_reg=$2
kills=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SCREENSAVER_REGISTRY=$work/registry.sqlite SDL_AUDIODRIVER=dummy SCREENSAVER_NO_DIALOGS=1
key='HKCU\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors'
"$saver_reg" add "$key" --value Width --type dword --data 640 >/dev/null
"$saver_reg" add "$key" --value Height --type dword --data 480 >/dev/null

screen() { xdpyinfo | sed -n 's/^ *\(dimensions\|depth of root window\): *//p' | tr '\n' ' '; }
windows() { xwininfo -root -children | grep -c '^ *0x' || true; }
screen_before=$(screen)
windows_before=$(windows)

shown=0 bad_registry=0 unreadable_values=0 bad_screen=0 leftover_windows=0 exited_early=0
RANDOM=4242
for ((k = 0; k < kills; k++)); do
  "$saver" /s >/dev/null 2>&1 &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
  [ $((RANDOM % 2)) -eq 0 ] && sleep 0.5
  [ "$(windows)" -gt "$windows_before" ] && shown=$((shown + 1))
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; else exited_early=$((exited_early + 1)); fi
  wait "$pid" 2>/dev/null
  check=$(sqlite3 "$SCREENSAVER_REGISTRY" 'PRAGMA integrity_check' 2>&1)
  [ "$check" = "ok" ] || bad_registry=$((bad_registry + 1))
  width=$("$saver_reg" query "$key" --value Width --raw 2>/dev/null)
  [ "$width" = "640" ] || unreadable_values=$((unreadable_values + 1))
  [ "$(screen)" = "$screen_before" ] || bad_screen=$((bad_screen + 1))
  # The server removes a killed client's windows once it sees the socket
  # close; give it a moment.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ "$(windows)" -le "$windows_before" ] && break
    sleep 0.1
  done
  [ "$(windows)" -le "$windows_before" ] || leftover_windows=$((leftover_windows + 1))
done
echo "saver killed at random moments: $kills runs ($shown with its window up at the kill, $exited_early ended by themselves before it)"
echo "  registry failing its integrity check: $bad_registry"
echo "  settings unreadable afterwards:       $unreadable_values"
echo "  screen size or depth changed:         $bad_screen"
echo "  saver windows left on the display:    $leftover_windows"
[ $((bad_registry + unreadable_values + bad_screen + leftover_windows + exited_early)) -eq 0 ]
