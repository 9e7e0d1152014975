#!/usr/bin/env bash
# A 200 MB download on loopback from the maker server, through the manager's
# transfer layer and through the curl command line, alternating, five rounds
# each; prints both throughputs and the median ratio (layer / curl). Both
# times are the transfer itself (curl's own time_total), writing to a file.
#   bench/web/transfer-vs-curl.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../../server/start-on-free-port.sh"
mkdir -p "$tmp/data/www" "$tmp/out"
head -c 200000000 /dev/urandom >"$tmp/data/www/big.bin"
start_maker_server "$build" "$tmp/data"
url=$maker_url
export TMPDIR=$tmp/out
ratios=()
for round in 1 2 3 4 5; do
  layer=$("$build/bench/web/transfer_bench" "$url/big.bin" | cut -d' ' -f1)
  curl_s=$(curl -s -o "$tmp/out/curl.bin" -w '%{time_total}' -H 'User-Agent: dudEvuviri' "$url/big.bin")
  rm -f "$tmp/out/curl.bin"
  ratio=$(awk -v c="$curl_s" -v l="$layer" 'BEGIN { printf "%.3f", c / l }')
  awk -v r="$round" -v c="$curl_s" -v l="$layer" -v q="$ratio" \
    'BEGIN { printf "round %d: layer %.0f MB/s, curl %.0f MB/s, ratio %s\n", r, 200 / l, 200 / c, q }'
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n 3p)
echo "median throughput ratio (transfer layer / curl): $median"
