#!/usr/bin/env bash
# The peers the benchmarks compare the saver with: xscreensaver's GL hacks
# (maze3d, glmatrix) from Debian's xscreensaver-gl. Not needed by the build
# or the tests, so scripts/install-deps.sh leaves it out.
set -euo pipefail
if [[ -x /usr/libexec/xscreensaver/maze3d && -x /usr/libexec/xscreensaver/glmatrix ]]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends xscreensaver-gl
