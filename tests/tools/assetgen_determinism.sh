#!/usr/bin/env bash
# Runs the content generator twice into fresh folders and requires the two
# results to be identical byte for byte. Prints how long one run takes.
set -euo pipefail
generator=$1; fonts=$2; saver_script=$3; manager_script=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in a b; do
  start=$(date +%s%N)
  "$generator" --out "$work/$run" --fonts "$fonts" \
    --script saver "$saver_script" --script manager "$manager_script"
  end=$(date +%s%N)
  echo "run $run: $(( (end - start) / 1000000 )) ms"
done
count=$(find "$work/a" -type f | wc -l)
if [ "$count" -lt 80 ]; then
  echo "only $count files generated" >&2
  exit 1
fi
if ! diff -r -q "$work/a" "$work/b"; then
  echo "two runs of the generator differ" >&2
  exit 1
fi
echo "$count files, identical in both runs"
