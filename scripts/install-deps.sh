#!/usr/bin/env bash
# Installs every Debian package the two programs, their build and their tests
# need. Idempotent: packages already present are skipped, and nothing is
# fetched from anywhere but the Debian archive.
#   scripts/install-deps.sh          what the programs and the test suite need
#   scripts/install-deps.sh --fuzz   also clang 14 with libFuzzer (bench/fuzz/run.sh)
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config
  # libraries the programs link
  libtinyxml-dev libfreeimage-dev libsdl2-dev libsdl2-mixer-dev
  libgl-dev libgl1-mesa-dri libwxgtk3.2-dev libcurl4-openssl-dev
  libsqlite3-dev libx11-dev libssl-dev
  # the maker server
  libcpp-httplib-dev
  # build-time content generation
  libfreetype-dev fonts-dejavu-core libvorbis-dev libpng-dev libjpeg-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils xdotool
  imagemagick python3 sqlite3
  # the real screen saver daemon the saver and the manager run under
  xscreensaver
  # checks of the desktop files and the Debian package
  desktop-file-utils libxml2-utils lintian dpkg-dev fakeroot
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libfuzzer-14-dev libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
