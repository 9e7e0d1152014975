#!/usr/bin/env bash
# Sets up the Screensaver Manager for one user, once the programs are in
# place (by scripts/install-screensavers.sh or the Debian package):
#
#   setup-user.sh SYSTEM_DIR CONTENT_DIR [INSTALL_DIR]
#
#   SYSTEM_DIR   the folder holding corridor-saver, saver-manager, saver-reg
#   CONTENT_DIR  the manager's install-folder content (Img/, Help/, ...)
#   INSTALL_DIR  the user's manager folder, ending in '/' (default
#                ${XDG_DATA_HOME:-$HOME/.local/share}/screensaver-manager/)
#
# It fills INSTALL_DIR (configuration.xml with the corridor saver, installed
# and current; NewScreensavers/, Screenshots/, Img/, Help/) and writes the
# registry values (saver-reg; $SCREENSAVER_REGISTRY when set): InstallPath
# and the manager's other values under HKLM\SOFTWARE\Halvorn Software\Screensaver
# Manager, the key of the system screensaver setting, and the corridor
# saver's installed Version.
#
# The screenshot is rendered by `corridor-saver --capture` (under a private
# Xvfb when there is no display: $SCREENSAVERS_XVFB_WRAPPER, else xvfb-run);
# when that fails the content's default picture is used. Running it again
# keeps the user's configuration and registry values: the new catalogue
# entry is left in NewScreensavers/ and the manager merges it at its next
# start, as an installer's would be.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: setup-user.sh SYSTEM_DIR CONTENT_DIR [INSTALL_DIR]" >&2
  exit 2
fi
system_dir=$1
content=$2
install_dir=${3:-${XDG_DATA_HOME:-$HOME/.local/share}/screensaver-manager/}
case $install_dir in */) ;; *) install_dir=$install_dir/ ;; esac
reg_bin=$system_dir/saver-reg
for program in "$system_dir/corridor-saver" "$system_dir/saver-manager" "$reg_bin"; do
  if [ ! -x "$program" ]; then
    echo "setup-user: $program is missing" >&2
    exit 1
  fi
done

ident=tarnel-corridors
saver_key='HKEY_CURRENT_USER\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors'
manager_key='HKLM\SOFTWARE\Halvorn Software\Screensaver Manager'
version=1.0

mkdir -p "$install_dir"XML "$install_dir"NewScreensavers "$install_dir"Screenshots "$install_dir"Img "$install_dir"Help
if [ -d "$content" ]; then
  cp -R "$content"/. "$install_dir"
else
  echo "setup-user: no generated content in $content; Img/ and Help/ stay empty" >&2
fi

# The corridor saver's screenshot.
screenshot=""
capture=$(mktemp -d)
trap 'rm -rf "$capture"' EXIT
run_capture=("$system_dir/corridor-saver" --capture "$capture" --size 152x112 --frames 1 --skip-ms 3000 --seed 1)
xvfb_wrapper=${SCREENSAVERS_XVFB_WRAPPER:-}
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null && [ -n "$xvfb_wrapper" ] && [ -x "$xvfb_wrapper" ]; then
  run_capture=("$xvfb_wrapper" "${run_capture[@]}")
elif [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run_capture=(xvfb-run -a "${run_capture[@]}")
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
  echo "setup-user: corridor-saver --capture gave no usable picture; using the default screenshot" >&2
  screenshot=$ident.jpg
  cp "$install_dir/Screenshots/default.jpg" "$install_dir/Screenshots/$screenshot"
else
  echo "setup-user: no screenshot available for the corridor saver" >&2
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

echo "Screensaver Manager folder: $install_dir"
