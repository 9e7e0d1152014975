#!/usr/bin/env bash
# Fuzzes every parser for a while and prints, per target, executions,
# executions per second, coverage reached and the crashes found.
#
#   bench/fuzz/run.sh SECONDS [TARGET...]
#
# Builds the libFuzzer targets first (clang 14 with ASan+UBSan, in
# build/fuzz; `scripts/install-deps.sh --fuzz` installs the compiler).
# Targets run one after another, each for SECONDS, starting from its seed
# corpus in tests/fuzz/corpus/<target>/; inputs that reach new code collect in
# build/fuzz/work/<target>/corpus, and a crash, hang, leak or runaway
# allocation leaves its input in build/fuzz/work/<target>/ (crash-*, leak-*,
# timeout-*, oom-*). tests/fuzz/options/<target>, when present, adds
# libFuzzer flags (a dictionary, a larger -max_len). Targets run with a 1 MiB
# stack: no honest input needs more, so recursion that a guard should have
# stopped overflows at inputs small enough for the fuzzer to build. After a crash the target starts again for the time that
# is left, so one fault does not hide the next. Exit status 1 when anything
# was found.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

seconds=${1:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
shift
wanted=("$@")

build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DENABLE_FUZZING=ON \
    -DBUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-2}" --target fuzz_all >/dev/null

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The inputs a run left behind in folder $1, on one line.
findings() {
  (cd "$1" && find . -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
    -printf '%f ' | sort)
}

printf '%-24s %12s %9s %7s %7s %7s  %s\n' target executions exec/s cov ft corpus found
found_any=0
while read -r name program corpus; do
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then continue; fi
  work=$build/work/$name
  mkdir -p "$work/corpus" "$work/earlier"
  # Findings of an earlier run were reported then; keep them aside.
  for f in $(findings "$work"); do mv "$work/$f" "$work/earlier/"; done
  log=$work/last.log
  options=()
  if [ -f "$root/tests/fuzz/options/$name" ]; then read -r -a options <"$root/tests/fuzz/options/$name"; fi
  : >"$work/all.log"
  executions=0 cov=0 ft=0 units=0
  started=$(date +%s)
  while :; do
    left=$((seconds - ($(date +%s) - started)))
    [ "$left" -gt 0 ] || break
    # -close_fd_mask=3: the parsers' own messages go nowhere; libFuzzer's and
    # the sanitizers' reports still reach the log.
    set +e
    (ulimit -s 1024 && exec "$program" "$work/corpus" "$corpus" "${options[@]}" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=512 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/") >"$log" 2>&1
    status=$?
    set -e
    cat "$log" >>"$work/all.log"
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    # A run that crashed prints no final statistics; its last status line
    # counts what it did.
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
    executions=$((executions + ${runs:-0}))
    c=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    f=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    u=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
    [ -n "$c" ] && [ "$c" -gt "$cov" ] && cov=$c
    [ -n "$f" ] && [ "$f" -gt "$ft" ] && ft=$f
    [ -n "$u" ] && units=$u
    [ "$status" -eq 0 ] && break
    # A failure that left no input (the fuzzer itself failed) would loop.
    [ -n "$(findings "$work")" ] || break
  done
  elapsed=$(($(date +%s) - started))
  [ "$elapsed" -gt 0 ] || elapsed=1
  found=$(findings "$work")
  [ -n "$found" ] && found_any=1
  printf '%-24s %12d %9d %7d %7d %7d  %s\n' "$name" "$executions" $((executions / elapsed)) "$cov" "$ft" "$units" \
    "${found:-none}"
done <"$build/fuzz-targets.txt"
exit "$found_any"
