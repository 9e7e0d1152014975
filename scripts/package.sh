#!/usr/bin/env bash
# Builds the Debian packages and checks them:
#
#   scripts/package.sh [OUT_DIR]      (default: out/packages)
#
# A Release build in build/package (tests and benchmarks left out), then
# CPack: lumora-screensavers_VERSION_ARCH.deb and, when the build has the
# maker server, lumora-maker-server_VERSION_ARCH.deb, copied to OUT_DIR.
# Each package's fields and file list are printed, lintian must find no
# error, and each is unpacked into a throw-away root to check the files a
# person needs are there. Install one with: apt install ./FILE.deb
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
out=${1:-$top/out/packages}
build=$top/build/package

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
  ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
mkdir -p "$out"
status=0
for deb in "$build"/*.deb; do
  cp "$deb" "$out/"
  echo "== $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Architecture Depends Recommends Suggests Installed-Size
  dpkg-deb -c "$deb" | awk '{ print "  " $6 ($7 ? " " $7 " " $8 : "") }'
  if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" || status=1
  fi
  root=$(mktemp -d)
  dpkg-deb -x "$deb" "$root"
  case $(basename "$deb") in
    lumora-screensavers_*)
      for file in usr/lib/screensavers/corridor-saver usr/lib/screensavers/saver-manager \
        usr/lib/screensavers/saver-reg usr/lib/screensavers/setup-user usr/bin/saver-manager \
        usr/bin/corridor-saver usr/share/screensaver-manager/Help/help.html \
        usr/share/applications/saver-manager.desktop usr/share/xscreensaver/config/corridor-saver.xml \
        usr/share/man/man1/saver-manager.1.gz usr/share/icons/hicolor/128x128/apps/corridor-saver.png; do
        [ -e "$root/$file" ] || { echo "package: $file missing" >&2; status=1; }
      done ;;
    lumora-maker-server_*)
      [ -x "$root/usr/bin/maker-server" ] || { echo "package: maker-server missing" >&2; status=1; } ;;
  esac
  rm -rf "$root"
done
echo "packages in $out"
exit $status
