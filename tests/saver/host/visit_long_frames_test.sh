#!/usr/bin/env bash
# corridor-saver --capture --visit S with frames 3 s apart, for every world
# state: the trace shows the visit start and end back in state 0 (walk
# phase), the scene time of each line within the run, and the run ends
# cleanly. A saved frame shows what a real run shows at its time, so the
# last one equals a capture that stepped 40 ms at a time.
set -u
saver=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*" >&2; exit 1; }

for state in 1 2 3 4 5 6 7 8 9 10 11; do
  CORRIDOR_SAVER_TRACE=1 "$saver" --capture "$tmp/$state" --size 160x120 --frames 40 \
    --step-ms 3000 --seed 5 --visit "$state" 2>"$tmp/$state.log" \
    || fail "state $state: exit status $? ($(tail -3 "$tmp/$state.log"))"
  python3 - "$state" "$tmp/$state.log" <<'PY' || fail "state $state: $(grep 'scene:' "$tmp/$state.log" | head -20)"
import re, sys
state = int(sys.argv[1])
lines = [tuple(map(int, m.groups())) for m in
         re.finditer(r"scene: state (\d+) phase (\d+) at (\d+) ms", open(sys.argv[2]).read())]
visits = [i for i, (s, p, t) in enumerate(lines) if s == state and p == 0]
assert visits, "the visit never started"
after = lines[visits[0]:]
back = [i for i, (s, p, t) in enumerate(after) if s == 0]
assert back, "the visit never came back to the corridor"
assert after[back[0]][1] == 0, "back in state 0 with a phase"
# Every phase of the visit in order, none skipped.
phases = [p for s, p, t in after[:back[0]] if s == state]
assert phases == sorted(phases) and phases == list(range(len(phases))), phases
times = [t for s, p, t in lines]
assert times == sorted(times) and times[-1] <= 40 * 3000 + 40, times
PY
done

# The same moment (12 s), once in 3 s steps and once in 40 ms steps: one
# picture.
"$saver" --capture "$tmp/long" --size 160x120 --frames 4 --step-ms 3000 --seed 5 --visit 4 \
  2>/dev/null || fail "long steps"
"$saver" --capture "$tmp/short" --size 160x120 --frames 1 --skip-ms 11960 --step-ms 40 \
  --seed 5 --visit 4 2>/dev/null || fail "short steps"
cmp -s "$tmp/long/frame-0003.png" "$tmp/short/frame-0000.png" \
  || fail "a frame after 3 s steps differs from the same time reached otherwise"
echo ok
