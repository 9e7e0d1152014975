#!/usr/bin/env bash
# Frame pacing of corridor-saver: frames per second with the default cap
# (the display's refresh rate, 60 Hz when unknown, wherever presentation
# does not wait for vertical sync, as on Xvfb) and with --no-frame-cap.
# Mesa's HUD writes one figure per second.
#
#   tests/support/with-xvfb.sh bench/host/frame_pacing.sh build/dev/saver/corridor-saver [seconds]
set -u
saver=${1:-build/dev/saver/corridor-saver}
seconds=${2:-6}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite SDL_AUDIODRIVER=dummy

run() {  # label, extra arguments...
  local label=$1; shift
  local hud=$tmp/hud-$label
  mkdir -p "$hud"
  GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR=$hud \
    "$saver" --window 640x480 "$@" /s 2>/dev/null & local pid=$!
  sleep "$seconds"
  kill -TERM "$pid"; wait "$pid"
  # The first second includes start-up; report the rest.
  local figures
  figures=$(tail -n +2 "$hud/fps" 2>/dev/null | tr '\n' ' ')
  echo "$label: fps per second: ${figures:-none}"
  tail -n +2 "$hud/fps" 2>/dev/null | awk -v l="$label" \
    '{s+=$1; n++} END {if (n) printf "%s: mean %.1f fps over %d s\n", l, s/n, n}'
}

run capped
run uncapped --no-frame-cap
