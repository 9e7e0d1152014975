#!/usr/bin/env bash
# Installs the screensavers for one user from a build folder:
#
#   scripts/install-screensavers.sh [BUILD_DIR [PREFIX]]
#
#   BUILD_DIR  the CMake build folder holding corridor-saver, saver-manager,
#              saver-reg and the generated content (default: build/release)
#   PREFIX     where to install (default: $HOME/.local)
#
# What it does:
#   PREFIX/lib/screensavers/              the system directory: corridor-saver,
#                                         saver-manager, saver-reg (and
#                                         maker-server when built)
#   PREFIX/bin/                           links to the programs, so that
#                                         "corridor-saver -root" works in
#                                         xscreensaver's programs: list
#   PREFIX/share/applications/            menu entries: the saver's settings
#                                         and the manager's window
#   PREFIX/share/icons/hicolor/128x128/apps/  their icons
#   PREFIX/share/man/man1/                manual pages
#   PREFIX/share/xscreensaver/config/     descriptors for xscreensaver's
#                                         settings dialog; also copied into
#                                         $XSCREENSAVER_CONFIG_DIR (default
#                                         /usr/share/xscreensaver/config, the
#                                         only folder the dialog reads) when
#                                         that folder exists and is writable
#   PREFIX/share/screensaver-manager/     the manager's install folder and
#                                         the registry values, set up by
#                                         scripts/setup-user.sh (see there)
#
# Afterwards `PREFIX/lib/screensavers/saver-manager /s` shows the corridor
# saver (any key ends it), and `saver-manager --activate` makes xscreensaver
# run the manager.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${1:-$top/build/release}
prefix=${2:-$HOME/.local}
build=$(cd "$build" && pwd)

# The manager reads its install folder and its own path back from the
# registry through a buffer of 4096 bytes: refuse a prefix that makes either
# longer than 4095 bytes (checked again once symbolic links are resolved).
refuse_long_prefix() {
  local p
  for p in "$1/share/screensaver-manager/" "$1/lib/screensavers/saver-manager"; do
    if [ "$(printf %s "$p" | LC_ALL=C wc -c)" -gt 4095 ]; then
      echo "install-screensavers: $p is longer than the 4095 bytes the manager can read; choose a shorter PREFIX" >&2
      exit 1
    fi
  done
}
case $prefix in /*) refuse_long_prefix "$prefix" ;; *) refuse_long_prefix "$PWD/$prefix" ;; esac
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
refuse_long_prefix "$prefix"

saver_bin=$build/saver/corridor-saver
manager_bin=$build/manager/saver-manager
reg_bin=$build/platform/registry/saver-reg
server_bin=$build/server/maker-server
# The saver's settings dialog, a program the saver's /c starts from its own folder.
config_bin=$build/saver/corridor-saver-config
content=$build/content/manager/install
icons=$build/content/manager/desktop

for program in "$saver_bin" "$manager_bin" "$reg_bin"; do
  if [ ! -x "$program" ]; then
    echo "install-screensavers: $program is missing; build the project first" >&2
    exit 1
  fi
done

system_dir=$prefix/lib/screensavers
install_dir=$prefix/share/screensaver-manager/

# Programs: copied to a temporary name first, so a running copy is replaced
# in one step.
programs=("$saver_bin" "$manager_bin" "$reg_bin")
[ -x "$config_bin" ] && programs+=("$config_bin")
[ -x "$server_bin" ] && programs+=("$server_bin")
mkdir -p "$system_dir"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  cp "$program" "$system_dir/.$name.new"
  chmod 755 "$system_dir/.$name.new"
  mv -f "$system_dir/.$name.new" "$system_dir/$name"
done

# Links on the PATH, for screen saver daemons' program lists and people.
mkdir -p "$prefix/bin"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  ln -sfn "$system_dir/$name" "$prefix/bin/$name"
done

# Menu entries, started by full path (PREFIX/bin need not be on the PATH),
# their icons and the manual pages.
mkdir -p "$prefix/share/applications" "$prefix/share/icons/hicolor/128x128/apps" "$prefix/share/man/man1"
for entry in "$top"/desktop/applications/*.desktop; do
  sed -e "s|^Exec=corridor-saver |Exec=$system_dir/corridor-saver |" \
    -e "s|^Exec=saver-manager |Exec=$system_dir/saver-manager |" "$entry" \
    >"$prefix/share/applications/$(basename "$entry")"
done
if [ -d "$icons" ]; then
  cp "$icons"/*.png "$prefix/share/icons/hicolor/128x128/apps/"
fi
for page in "$top"/desktop/man/*.1; do
  name=$(basename "$page" .1)
  if [ "$name" != maker-server ] || [ -x "$server_bin" ]; then
    cp "$page" "$prefix/share/man/man1/"
  fi
done

# Descriptors of the hacks for xscreensaver's settings dialog.
xss_descriptors=$prefix/share/xscreensaver/config
xss_config_dir=${XSCREENSAVER_CONFIG_DIR:-/usr/share/xscreensaver/config}
mkdir -p "$xss_descriptors"
cp "$top"/desktop/xscreensaver/*.xml "$xss_descriptors/"
if [ "$xss_config_dir" != "$xss_descriptors" ]; then
  if [ -d "$xss_config_dir" ] && [ -w "$xss_config_dir" ]; then
    cp "$top"/desktop/xscreensaver/*.xml "$xss_config_dir/"
  elif [ -d "$xss_config_dir" ]; then
    echo "install-screensavers: for xscreensaver's settings dialog to describe the saver, run" >&2
    echo "  sudo cp $xss_descriptors/*.xml $xss_config_dir/" >&2
  fi
fi

# The manager's folder and registry values for this user.
SCREENSAVERS_XVFB_WRAPPER=$top/tests/support/with-xvfb.sh \
  bash "$here/setup-user.sh" "$system_dir" "$content" "$install_dir"

echo "Installed into $system_dir; manager folder $install_dir"
echo "Run the screensaver with: $system_dir/saver-manager /s"
echo "Make it your screen saver (xscreensaver): $system_dir/saver-manager --activate"
