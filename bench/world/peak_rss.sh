#!/usr/bin/env bash
# Peak resident size (VmHWM) of the saver with its default settings, of its
# coded look, and of xscreensaver's maze3d and glmatrix, each running alone
# for SECONDS in a 1280x1024 window of its own Xvfb screen.
#
#   bench/world/peak_rss.sh [BUILD_DIR] [SECONDS]
set -euo pipefail

default_seconds=15
# shellcheck source=peer_runs.sh
source "$(dirname "$0")/peer_runs.sh" "$@"

size=1280x1024
printf '%-34s %12s\n' "program ($size, ${seconds}s)" "peak RSS MB"
peak() { local name=$1; shift; read -r _ _ _ _ hwm < <(run "$name" "$size" "$@"); printf '%-34s %12s\n' "$name" "$hwm"; }
peak "corridor-saver (defaults)" "$saver" /s --window "$size"
set_setting RType 3
peak "corridor-saver (coded look)" "$saver" /s --window "$size"
peak maze3d "$peers/maze3d" -window -geometry "${size}+0+0"
peak glmatrix "$peers/glmatrix" -window -geometry "${size}+0+0"
