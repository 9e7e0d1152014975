#!/usr/bin/env bash
# Frame rates of the saver with its default settings (clock shown, music and
# effects on), uncapped, beside xscreensaver's glmatrix and maze3d, at
# 800x600 and 1920x1080, all in the same run.
#
#   [ROUNDS=N] [BASE=BUILD_DIR] bench/world/saver_vs_glmatrix.sh [BUILD_DIR] [SECONDS]
#
# Rows per size and round:
#   plain        the plain corridor (RType 2), default settings otherwise
#   plain-bare   the same without clock, music and effects (what they cost)
#   coded        the coded corridor (RType 3)
#   flight       the coded world itself: the plain corridor's first door
#                leads into it (--visit 5), and only the frames from the
#                start of the free flight to the start of the fall back into
#                the corridor count (flight, tilt up, rise among the light
#                beams; about 36 s at any SECONDS); run only when the
#                saver's --help lists --visit
#   glmatrix     -window -delay 0
#   maze3d       -window -delay 0
#   base-plain, base-coded, base-flight   with BASE=<another build dir>:
#                the same rows of that build (before/after in one run)
# ONLY="NAME..." runs only the rows named (the ratios need their rows).
# SEED=N gives the saver rows a fixed walk (--seed N): without it each run
# walks its own random way, and the coded row moves with where the walk
# looks (by a third between runs of one build); with it two builds can be
# compared row for row.
# Ends with the median over rounds of each program's frame rate and of the
# ratios: coded / glmatrix, flight / glmatrix, plain / maze3d. The order of
# the programs turns by one each round, against drift in the machine's load.
set -euo pipefail

default_seconds=20
# shellcheck source=peer_runs.sh
source "$(dirname "$0")/peer_runs.sh" "$@"

# One settings store per saver row, chosen by SCREENSAVER_REGISTRY.
make_store() {  # NAME SETTING=VALUE...
  local name=$1; shift
  SCREENSAVER_REGISTRY=$work/$name.sqlite
  local pair
  for pair in "$@"; do set_setting "${pair%=*}" "${pair#*=}"; done
  echo "$work/$name.sqlite"
}
plain_store=$(make_store plain RType=2)
bare_store=$(make_store bare RType=2 ShowTime=1 ShowFPS=1 Music=1 SFX=1)  # 1 = off
coded_store=$(make_store coded RType=3)

programs=(plain plain-bare coded)
if "$saver" --help 2>&1 | grep -q -- '--visit'; then
  programs+=(flight)
else
  echo "(the saver has no --visit: the coded world's flight is not measured)"
fi
programs+=(glmatrix maze3d)
base_saver=${BASE:+$BASE/saver/corridor-saver}
if [[ -n $base_saver ]]; then
  [[ -x $base_saver ]] || { echo "missing $base_saver" >&2; exit 1; }
  programs+=(base-plain base-coded)
  [[ " ${programs[*]} " == *" flight "* ]] && programs+=(base-flight)
fi
if [[ -n ${ONLY:-} ]]; then
  kept=()
  for name in "${programs[@]}"; do [[ " $ONLY " == *" $name "* ]] && kept+=("$name"); done
  programs=("${kept[@]}")
fi

seed=()
[[ -n ${SEED:-} ]] && seed=(--seed "$SEED")

# The coded world from the start of its free flight to the fall back.
run_flight() {  # SAVER NAME SIZE
  SCREENSAVER_REGISTRY=$plain_store CORRIDOR_SAVER_TRACE=1 \
    run_between 'scene: state 5 phase 3 ' 'scene: state 5 phase 6 ' "$2" "$3" \
    "$1" /s --window "$3" --no-frame-cap --visit 5 "${seed[@]}"
}

run_program() {  # NAME SIZE
  local size=$2
  local uncapped=(/s --window "$size" --no-frame-cap "${seed[@]}")
  case $1 in
    plain) SCREENSAVER_REGISTRY=$plain_store run "$1" "$size" "$saver" "${uncapped[@]}" ;;
    plain-bare) SCREENSAVER_REGISTRY=$bare_store run "$1" "$size" "$saver" "${uncapped[@]}" ;;
    coded) SCREENSAVER_REGISTRY=$coded_store run "$1" "$size" "$saver" "${uncapped[@]}" ;;
    flight) run_flight "$saver" "$1" "$size" ;;
    glmatrix) run "$1" "$size" "$peers/glmatrix" -window -geometry "${size}+0+0" -delay 0 ;;
    maze3d) run "$1" "$size" "$peers/maze3d" -window -geometry "${size}+0+0" -delay 0 ;;
    base-plain) SCREENSAVER_REGISTRY=$plain_store run "$1" "$size" "$base_saver" "${uncapped[@]}" ;;
    base-coded) SCREENSAVER_REGISTRY=$coded_store run "$1" "$size" "$base_saver" "${uncapped[@]}" ;;
    base-flight) run_flight "$base_saver" "$1" "$size" ;;
  esac
}

rounds=${ROUNDS:-1}
declare -A fps_of=() ms_of=()
row size program fps cpu% cpu-ms/frame screens-shaded
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds"
  for size in 800x600 1920x1080; do
    n=${#programs[@]}
    for ((i = 0; i < n; i++)); do
      name=${programs[$(( (i + round - 1) % n ))]}
      read -r fps cpu ms px _ < <(run_program "$name" "$size")
      row "$size" "$name" "$fps" "$cpu" "$ms" "$px"
      fps_of[$size,$name]+="$fps "
      ms_of[$size,$name]+="$ms "
    done
  done
done

echo
echo "medians over $rounds round(s): frames per second, CPU milliseconds per frame"
for size in 800x600 1920x1080; do
  declare -A med=()
  for name in "${programs[@]}"; do
    # shellcheck disable=SC2086
    med[$name]=$(printf '%s\n' ${fps_of[$size,$name]} | grep -v n/a | median)
    # shellcheck disable=SC2086
    row "$size" "$name" "${med[$name]}" "" "$(printf '%s\n' ${ms_of[$size,$name]} | grep -v n/a | median)" ""
  done
  # A ratio row for each pair whose rows ran.
  for pair in coded/glmatrix flight/glmatrix plain/maze3d plain/plain-bare plain/base-plain \
              coded/base-coded flight/base-flight; do
    a=${pair%/*} b=${pair#*/}
    [[ -n ${med[$a]:-} && -n ${med[$b]:-} ]] || continue
    row "$size" "$a / $b" "$(awk -v a="${med[$a]}" -v b="${med[$b]}" \
      'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "n/a" }')" "" "" ""
  done
  unset med
done
echo "(ratios of median frame rates; above 1 favours the saver. CPU milliseconds per frame"
echo " count every thread and hold up better than frame rates on a machine shared with other work)"
