#!/usr/bin/env bash
# corridor-saver --capture under Xvfb: writes the asked number of frames at
# the asked size, and the same seed gives the same frames.
set -u
saver=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite
fail() { echo "FAIL: $*" >&2; exit 1; }

for run in a b; do
  "$saver" --capture "$tmp/$run" --size 160x120 --frames 3 --step-ms 100 --skip-ms 1500 --seed 7 \
    2>"$tmp/$run.log" || fail "run $run: exit status $? ($(cat "$tmp/$run.log"))"
done
[ "$(cd "$tmp/a" && ls)" = "frame-0000.png
frame-0001.png
frame-0002.png" ] || fail "files: $(ls "$tmp/a")"
python3 - "$tmp/a/frame-0000.png" <<'PY' || fail "frame size"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", data[16:24])
print(f"frame {w}x{h}")
sys.exit(0 if (w, h) == (160, 120) else 1)
PY
for f in frame-0000.png frame-0001.png frame-0002.png; do
  cmp -s "$tmp/a/$f" "$tmp/b/$f" || fail "$f differs between two runs with the same seed"
done
# A folder that cannot be made: the run fails.
touch "$tmp/file"
"$saver" --capture "$tmp/file/sub" --frames 1 2>/dev/null && fail "capture into a file succeeded"
echo ok
