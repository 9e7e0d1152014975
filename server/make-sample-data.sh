#!/usr/bin/env bash
# Builds the maker server's sample data from a build folder:
#
#   server/make-sample-data.sh BUILD_DIR DATA_DIR
#
# DATA_DIR/www then holds what the maker's servers would offer:
#   manager/xml/main.xml, screensavers.xml, screensavers/IDENT.xml,
#     news.xml, poll.xml                 the catalogue, news and the poll
#   shots/IDENT.png                      screenshots rendered by capture mode
#   installers/IDENT.sh                  self-extracting installers
#   manager/download/latest/installer    the manager's own installer
# Two screensavers are offered: "Tarnel Corridors" (corridor-saver, version
# 1.1) and "Coded Corridors" (the same engine in its coded look only, with
# settings of its own). URLs are written as @SERVER@, which the server
# replaces by its own origin, so the data works on any port.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
if [ $# -ne 2 ]; then echo "usage: make-sample-data.sh BUILD_DIR DATA_DIR" >&2; exit 2; fi
build=$(cd "$1" && pwd)
data=$2
saver=$build/saver/corridor-saver
manager=$build/manager/saver-manager
reg=$build/platform/registry/saver-reg
for program in "$saver" "$manager" "$reg"; do
  [ -x "$program" ] || { echo "make-sample-data: $program is missing; build it first" >&2; exit 1; }
done

www=$data/www
rm -rf "$www.new"
mkdir -p "$www.new/manager/xml/screensavers" "$www.new/shots" "$www.new/installers" \
  "$www.new/manager/download/latest"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
saver_key='HKEY_CURRENT_USER\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors'
stamp=$(date '+%Y-%m-%d %H:%M:%S')

# A screenshot from capture mode with the given look (RType 2 plain, 3 coded).
capture() {  # ident rtype
  local registry=$work/$1-registry.sqlite
  for value in ShowTime ShowFPS; do
    SCREENSAVER_REGISTRY=$registry "$reg" add "$saver_key" --value $value --type dword --data 1 >/dev/null
  done
  SCREENSAVER_REGISTRY=$registry "$reg" add "$saver_key" --value RType --type dword --data "$2" >/dev/null
  local run=("$saver" --capture "$work/$1-frames" --size 152x112 --frames 1 --skip-ms 6000 --seed 3)
  if [ -z "${DISPLAY:-}" ]; then run=("$top/tests/support/with-xvfb.sh" "${run[@]}"); fi
  SCREENSAVER_REGISTRY=$registry timeout 120 "${run[@]}" >"$work/$1-capture.log" 2>&1
  cp "$work/$1-frames/frame-0000.png" "$www.new/shots/$1.png"
}

# One catalogue entry: stage, installer, info document.
offer() {  # ident title version program-file register-path description
  local ident=$1 title=$2 version=$3 file=$4 register=$5 description=$6
  local stage=$work/$ident-stage
  mkdir -p "$stage/bin" "$stage/Screenshots" "$stage/NewScreensavers" "$stage/tools"
  cp "$www.new/shots/$ident.png" "$stage/Screenshots/$ident.png"
  local attributes="version=\"$version\" title=\"$title\" filename=\"$file\" \
install_href=\"@SERVER@/installers/$ident.sh\" install_size=\"@SIZE@\" \
screenshot_filename=\"$ident.png\" screenshot_href=\"@SERVER@/shots/$ident.png\" \
purchase_href=\"@SERVER@/screensavers/$ident.html\" description=\"$description\" \
register_path=\"$register\""
  printf '<?xml version="1.0" ?>\n<Screensaver LMD="%s" order="-1" active="true" ident="%s" %s />\n' \
    "$stamp" "$ident" "$attributes" | sed 's/@SERVER@//g; s/@SIZE@/0/' >"$stage/NewScreensavers/$ident.xml"
  cp "$reg" "$stage/tools/saver-reg"
  cat >"$stage/setup.sh" <<SETUP
# Records the installed version where the manager looks for it.
"\$(dirname "\$0")/tools/saver-reg" add '$register' --value Version --type sz --data '$version' >/dev/null
SETUP
  stage_extra "$ident" "$stage"
  bash "$top/tools/installer/make-installer.sh" "$stage" "$title" "$www.new/installers/$ident.sh"
  local size sha
  size=$(stat -c %s "$www.new/installers/$ident.sh")
  sha=$(sha256sum "$www.new/installers/$ident.sh" | cut -d' ' -f1)
  printf '<?xml version="1.0" ?>\n<Screensaver %s install_sha256="%s" />\n' "$attributes" "$sha" |
    sed "s/@SIZE@/$size/" >"$www.new/manager/xml/screensavers/$ident.xml"
  list+="    <Screensaver ident=\"$ident\" LMD=\"$stamp\" title=\"$title\" />"$'\n'
}

stage_extra() {  # ident stage
  case $1 in
    tarnel-corridors) cp "$saver" "$2/bin/corridor-saver" ;;
    coded-corridors)
      cp "$saver" "$2/bin/corridor-saver"
      cat >"$2/bin/coded-corridors" <<'WRAPPER'
#!/bin/sh
# Coded Corridors: the corridor screensaver in its coded look only, with
# settings of its own (its installer chose the coded look there).
here=$(dirname "$(readlink -f "$0")")
SCREENSAVER_REGISTRY=${XDG_CONFIG_HOME:-$HOME/.config}/screensavers/coded-corridors.sqlite
export SCREENSAVER_REGISTRY
exec "$here/corridor-saver" "$@"
WRAPPER
      cat >>"$2/setup.sh" <<'SETUP'
# The coded look, in the settings file the wrapper uses.
settings=${XDG_CONFIG_HOME:-$HOME/.config}/screensavers/coded-corridors.sqlite
mkdir -p "$(dirname "$settings")"
SCREENSAVER_REGISTRY=$settings "$(dirname "$0")/tools/saver-reg" add \
  'HKEY_CURRENT_USER\Software\Microsoft\Screensavers\Lumora 3D ScreenSaver\Tarnel corridors' \
  --value RType --type dword --data 3 >/dev/null
SETUP
      ;;
  esac
}

capture tarnel-corridors 2
capture coded-corridors 3
list=""
offer tarnel-corridors "Tarnel Corridors" 1.1 corridor-saver "$saver_key" \
  "Walk an endless corridor of doors; behind each one waits another world."
offer coded-corridors "Coded Corridors" 1.0 coded-corridors \
  'HKEY_CURRENT_USER\Software\Lumora\Coded Corridors' \
  "The corridor drawn in falling green code, from start to end."

printf '<?xml version="1.0" ?>\n<Screensavers>\n%s</Screensavers>\n' "$list" >"$www.new/manager/xml/screensavers.xml"
cat >"$www.new/manager/xml/main.xml" <<MAIN
<?xml version="1.0" ?>
<Main version="1.2" LMD="$stamp">
    <Screensavers LMD="$stamp" />
    <News LMD="$stamp" />
    <Poll LMD="$stamp" />
</Main>
MAIN
cat >"$www.new/manager/xml/news.xml" <<NEWS
<?xml version="1.0" ?>
<News>
    <Piece date="${stamp:0:10}" text="Coded Corridors: the corridor in falling green code is out." href="@SERVER@/screensavers/coded-corridors.html" type="new_ss" />
    <Piece date="${stamp:0:10}" text="Tarnel Corridors 1.1 walks further between its doors." href="@SERVER@/screensavers/tarnel-corridors.html" type="update" />
</News>
NEWS
cat >"$www.new/manager/xml/poll.xml" <<POLL
<?xml version="1.0" ?>
<Poll id="1" question="Which world behind the doors do you like best?" idanswer="">
    <Case id="1" label="The coded world" />
    <Case id="2" label="The fake world" />
    <Case id="3" label="The agent's encounter" />
</Poll>
POLL

# The manager's own installer: a newer saver-manager for the system directory.
mkdir -p "$work/manager-stage/bin"
cp "$manager" "$work/manager-stage/bin/saver-manager"
bash "$top/tools/installer/make-installer.sh" "$work/manager-stage" "Screensaver Manager" \
  "$www.new/manager/download/latest/installer"

mkdir -p "$data"
rm -rf "$www"
mv "$www.new" "$www"
echo "make-sample-data: $www ready"
