#!/usr/bin/env bash
# A 200 MB download on loopback from the maker server, through the manager's
# transfer layer and through the curl command line, alternating, five rounds
# each; prints both throughputs and the median ratio (layer / curl).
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
  start=$(date +%s.%N)
  curl -s -o "$tmp/out/curl.bin" -H 'User-Agent: dudEvuviri' "$url/big.bin"
  end=$(date +%s.%N)
  rm -f "$tmp/out/curl.bin"
  curl_s=$(echo "$end - $start" | bc -l)
  ratio=$(echo "$curl_s / $layer" | bc -l)
  printf 'round %d: layer %.0f MB/s, curl %.0f MB/s, ratio %.3f\n' "$round" \
    "$(echo "200 / $layer" | bc -l)" "$(echo "200 / $curl_s" | bc -l)" "$ratio"
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n 3p)
printf 'median throughput ratio (transfer layer / curl): %.3f\n' "$median"
