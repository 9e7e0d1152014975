#!/usr/bin/env bash
# A 200 MB download on loopback from the maker server, through the manager's
# transfer layer and through the curl command line, alternating, five rounds
# each; prints both throughputs and the median ratio (layer / curl).
#   bench/web/transfer-vs-curl.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/data/www" "$tmp/out"
head -c 200000000 /dev/urandom >"$tmp/data/www/big.bin"
mkfifo "$tmp/url"
"$build/server/maker-server" --data "$tmp/data" --listen 127.0.0.1:0 >"$tmp/url" &
server_pid=$!
read -r url <"$tmp/url"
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
