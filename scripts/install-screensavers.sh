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
#   PREFIX/lib/screensavers/              the system directory: corridor-saver
#                                         and saver-manager
#   PREFIX/bin/                           links to both programs, so that
#                                         "corridor-saver -root" works in
#                                         xscreensaver's programs: list
#   PREFIX/share/xscreensaver/config/     descriptors for xscreensaver's
#                                         settings dialog; also copied into
#                                         $XSCREENSAVER_CONFIG_DIR (default
#                                         /usr/share/xscreensaver/config, the
#                                         only folder the dialog reads) when
#                                         that folder exists and is writable
#   PREFIX/share/screensaver-manager/     the manager's install folder:
#       XML/configuration.xml             catalogue with the corridor saver,
#                                         installed and current
#       NewScreensavers/  Screenshots/  Img/  Help/
#   registry (saver-reg; $SCREENSAVER_REGISTRY when set): InstallPath and the
#   manager's other values under HKLM\SOFTWARE\Halvorn Software\Screensaver
#   Manager, the key of the system screensaver setting, and the corridor
#   saver's installed Version.
#
# The screenshot is rendered by `corridor-saver --capture` (under a private
# Xvfb when there is no display); when that fails the content's default
# picture is used. Installing again keeps the user's configuration and
# registry values: the new catalogue entry is left in NewScreensavers/ and
# the manager merges it at its next start, as an installer's would be.
#
# Afterwards `PREFIX/lib/screensavers/saver-manager /s` shows the corridor
# saver (any key ends it).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${1:-$top/build/release}
prefix=${2:-$HOME/.local}
build=$(cd "$build" && pwd)
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

saver_bin=$build/saver/corridor-saver
manager_bin=$build/manager/saver-manager
reg_bin=$build/platform/registry/saver-reg
content=$build/content/manager/install

for program in "$saver_bin" "$manager_bin" "$reg_bin"; do
  if [ ! -x "$program" ]; then
    echo "install-screensavers: $program is missing; build the project first" >&2
    exit 1
  fi
done

system_dir=$prefix/lib/screensavers
install_dir=$prefix/share/screensaver-manager/
ident=tarnel-corridors
saver_key='HKEY_CURRENT_USER\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors'
manager_key='HKLM\SOFTWARE\Halvorn Software\Screensaver Manager'
version=1.0

# Programs: copied to a temporary name first, so a running copy is replaced
# in one step.
mkdir -p "$system_dir"
for program in "$saver_bin" "$manager_bin"; do
  name=$(basename "$program")
  cp "$program" "$system_dir/.$name.new"
  chmod 755 "$system_dir/.$name.new"
  mv -f "$system_dir/.$name.new" "$system_dir/$name"
done

# Links on the PATH, for screen saver daemons' program lists.
mkdir -p "$prefix/bin"
for program in corridor-saver saver-manager; do
  ln -sfn "$system_dir/$program" "$prefix/bin/$program"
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

mkdir -p "$install_dir"XML "$install_dir"NewScreensavers "$install_dir"Screenshots "$install_dir"Img "$install_dir"Help
if [ -d "$content" ]; then
  cp -R "$content"/. "$install_dir"
else
  echo "install-screensavers: no generated content in $content; Img/ and Help/ stay empty" >&2
fi

# The corridor saver's screenshot.
screenshot=""
capture=$(mktemp -d)
trap 'rm -rf "$capture"' EXIT
run_capture=("$system_dir/corridor-saver" --capture "$capture" --size 152x112 --frames 1 --skip-ms 3000 --seed 1)
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null && [ -x "$top/tests/support/with-xvfb.sh" ]; then
  run_capture=("$top/tests/support/with-xvfb.sh" "${run_capture[@]}")
fi
# The picture is taken with the saver's default look but without the clock
# and frame counter, from a scratch registry so the user's settings are
# neither read nor touched.
capture_registry=$capture/registry.sqlite
for value in ShowTime ShowFPS; do
  SCREENSAVER_REGISTRY=$capture_registry "$reg_bin" add "$saver_key" --value $value --type dword --data 1
done
# A frame of one flat colour (a saver that does not draw its scene yet)
# compresses to a few hundred bytes; a real 152x112 frame to kilobytes.
min_picture_bytes=1024
if SCREENSAVER_REGISTRY=$capture_registry timeout 60 "${run_capture[@]}" >"$capture/log" 2>&1 &&
  [ -s "$capture/frame-0000.png" ] && [ "$(stat -c %s "$capture/frame-0000.png")" -ge $min_picture_bytes ]; then
  screenshot=$ident.png
  cp "$capture/frame-0000.png" "$install_dir/Screenshots/$screenshot"
elif [ -f "$install_dir/Screenshots/default.jpg" ]; then
  echo "install-screensavers: corridor-saver --capture gave no usable picture; using the default screenshot" >&2
  screenshot=$ident.jpg
  cp "$install_dir/Screenshots/default.jpg" "$install_dir/Screenshots/$screenshot"
else
  echo "install-screensavers: no screenshot available for the corridor saver" >&2
  screenshot=$ident.jpg
fi

now=$(date '+%Y-%m-%d %H:%M:%S')
entry="<Screensaver LMD=\"$now\" version=\"$version\" order=\"1\" active=\"true\" ident=\"$ident\" \
title=\"Tarnel Corridors\" filename=\"corridor-saver\" install_href=\"\" install_size=\"0\" \
screenshot_filename=\"$screenshot\" screenshot_href=\"\" purchase_href=\"\" \
description=\"Walk an endless corridor of doors; behind each one waits another world.\" \
register_path=\"$saver_key\" />"

config=${install_dir}XML/configuration.xml
if [ -f "$config" ]; then
  # Keep the user's settings; the manager merges the entry at its next start.
  printf '<?xml version="1.0" ?>\n%s\n' "$entry" >"${install_dir}NewScreensavers/$ident.xml"
else
  cat >"$config.new" <<EOF
<?xml version="1.0" ?>
<Configuration LMD="1970-01-01 03:00:00">
    <Screensavers LMD="1970-01-01 03:00:00" version="1">
        $entry
    </Screensavers>
    <News LMD="1970-01-01 03:00:00" />
    <Settings>
        <Current ident="$ident" />
        <Cycling enabled="true" type="ByTime">
            <ByRuns n="1" already="0" />
            <ByTime interval="Every day" first="false" firsttime="0000-00-00 00:00:00" />
        </Cycling>
    </Settings>
    <Poll id="" question="" LMD="1970-01-01 03:00:00" idanswer="" />
</Configuration>
EOF
  mv -f "$config.new" "$config"
fi

# Registry: InstallPath always; the other values only when not there yet.
reg() { "$reg_bin" "$@"; }
reg add "$manager_key" --value InstallPath --type sz --data "$install_dir"
set_first() {  # name type data
  if ! reg query "$manager_key" --value "$1" --raw >/dev/null 2>&1; then
    reg add "$manager_key" --value "$1" --type "$2" --data "$3"
  fi
}
set_first IsLockedPreview dword 0
set_first LastUpdateTime dword "$(date +%s)"
set_first IsAskWebUpdate dword 1
set_first WasFirstConfigure dword 0
set_first WasFirstWebUpdate dword 0
set_first IsAskActivate dword 1
# The manager offers itself as the system screensaver by writing here; the
# key must exist for that write.
reg add 'HKCU\Control Panel\Desktop'
reg add "$saver_key" --value Version --type sz --data "$version"

echo "Installed into $system_dir; manager folder $install_dir"
echo "Run the screensaver with: $system_dir/saver-manager /s"
echo "Under xscreensaver: add \"$system_dir/corridor-saver -root\" to programs: in ~/.xscreensaver"
