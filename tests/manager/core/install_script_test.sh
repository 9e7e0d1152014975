#!/usr/bin/env bash
# The install script into a temporary prefix and registry: folders, catalogue,
# registry values, a Run-mode start of the installed corridor saver, and a
# second install that keeps the user's state.
set -euo pipefail
build=$1
top=$(cd "$(dirname "$0")/../../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SCREENSAVER_REGISTRY=$tmp/registry.sqlite
export SCREENSAVER_NO_DIALOGS=1
unset SCREENSAVER_SYSTEM_DIR
# xscreensaver's own folder stands in a temporary one here.
export XSCREENSAVER_CONFIG_DIR=$tmp/xscreensaver-config
mkdir -p "$XSCREENSAVER_CONFIG_DIR"
reg=$build/platform/registry/saver-reg
key='HKLM\SOFTWARE\Halvorn Software\Screensaver Manager'
fail() { echo "FAIL: $*" >&2; exit 1; }

# A prefix the manager could not read back from the registry is refused
# before anything is written.
long=$tmp/$(head -c 4100 /dev/zero | tr '\0' 'x' | fold -w 200 | paste -sd/)
if bash "$top/scripts/install-screensavers.sh" "$build" "$long" >"$tmp/install.log" 2>&1; then
  fail "a prefix of over 4095 bytes was accepted"
fi
grep -q "longer than the 4095 bytes" "$tmp/install.log" || { cat "$tmp/install.log"; fail "no reason for the refusal"; }
[ ! -e "$tmp/$(printf '%0200d' 0 | tr 0 x)" ] || fail "folders made for the refused prefix"

bash "$top/scripts/install-screensavers.sh" "$build" "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "install script failed"; }

sys=$tmp/prefix/lib/screensavers
inst=$tmp/prefix/share/screensaver-manager/
for f in "$sys/corridor-saver" "$sys/saver-manager"; do [ -x "$f" ] || fail "$f not installed"; done
for program in corridor-saver saver-manager; do
  [ "$(readlink -f "$tmp/prefix/bin/$program")" = "$(readlink -f "$sys/$program")" ] ||
    fail "no link to $program in PREFIX/bin"
done
# xscreensaver's settings dialog finds a hack's descriptor by the program's
# name and passes the switch written there.
for descriptor in "$tmp"/prefix/share/xscreensaver/config/{corridor-saver,saver-manager}.xml \
  "$XSCREENSAVER_CONFIG_DIR"/{corridor-saver,saver-manager}.xml; do
  [ -f "$descriptor" ] || fail "$descriptor missing"
  grep -q "<screensaver name=\"$(basename "$descriptor" .xml)\"" "$descriptor" || fail "$descriptor names another hack"
  grep -q '<command arg="--root"/>' "$descriptor" || fail "$descriptor lacks --root"
  if command -v xmllint >/dev/null; then xmllint --noout "$descriptor" || fail "$descriptor is not XML"; fi
done
# Menu entries start the installed programs by full path, with their icons;
# the manual pages are there.
for entry in saver-manager:"$sys/saver-manager /c" corridor-saver-settings:"$sys/corridor-saver /c"; do
  file=$tmp/prefix/share/applications/${entry%%:*}.desktop
  grep -qx "Exec=${entry#*:}" "$file" || fail "$file does not start ${entry#*:}"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$file" || fail "$file is not valid"; fi
done
if [ -d "$build/content/manager/desktop" ]; then
  for icon in saver-manager corridor-saver; do
    [ -s "$tmp/prefix/share/icons/hicolor/128x128/apps/$icon.png" ] || fail "icon $icon missing"
  done
fi
for page in corridor-saver saver-manager saver-reg; do
  [ -s "$tmp/prefix/share/man/man1/$page.1" ] || fail "manual page $page missing"
done
for d in XML NewScreensavers Screenshots Img Help; do [ -d "$inst$d" ] || fail "folder $d missing"; done
grep -q 'filename="corridor-saver"' "${inst}XML/configuration.xml" || fail "catalogue lacks the corridor saver"
shot=$(sed -n 's/.*screenshot_filename="\([^"]*\)".*/\1/p' "${inst}XML/configuration.xml")
if [ -d "$build/content/manager/install" ]; then
  [ -s "${inst}Screenshots/$shot" ] || fail "screenshot $shot missing"
  [ -s "${inst}Help/help.html" ] || fail "help page missing"
else
  echo "note: no generated content in this build; screenshot and help not checked"
fi

[ "$("$reg" query "$key" --value InstallPath --raw)" = "$inst" ] || fail "InstallPath"
for v in IsLockedPreview:0 IsAskWebUpdate:1 WasFirstConfigure:0 WasFirstWebUpdate:0 IsAskActivate:1; do
  [ "$("$reg" query "$key" --value "${v%%:*}" --raw)" = "${v#*:}" ] || fail "value ${v%%:*}"
done
"$reg" query "$key" --value LastUpdateTime --raw >/dev/null || fail "LastUpdateTime"
"$reg" query 'HKCU\Control Panel\Desktop' >/dev/null || fail "system screensaver key"

# Run mode from the installed manager starts the installed corridor saver
# (a stand-in that records how it was started).
mv "$sys/corridor-saver" "$tmp/real-saver"
cat >"$sys/corridor-saver" <<SAVER
#!/bin/sh
{ echo "cwd=\$(pwd)"; echo "args=\$*"; } > "$tmp/record"
SAVER
chmod 755 "$sys/corridor-saver"
"$sys/saver-manager" /s 2>"$tmp/manager.err" || { cat "$tmp/manager.err"; fail "saver-manager /s failed"; }
[ "$(cat "$tmp/record")" = "$(printf 'cwd=%s\nargs=-s' "$sys")" ] || { cat "$tmp/record"; fail "saver not started as expected"; }
[ "$(wc -l <"${inst}error.log")" = 1 ] || fail "error log"
mv -f "$tmp/real-saver" "$sys/corridor-saver"

# A second install keeps the user's choices and hands the entry over to
# the manager's merge.
"$reg" add "$key" --value IsAskActivate --type dword --data 0
sed -i 's/<Cycling enabled="true"/<Cycling enabled=""/' "${inst}XML/configuration.xml"
bash "$top/scripts/install-screensavers.sh" "$build" "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "second install failed"; }
[ "$("$reg" query "$key" --value IsAskActivate --raw)" = 0 ] || fail "second install reset IsAskActivate"
grep -q '<Cycling enabled=""' "${inst}XML/configuration.xml" || fail "second install replaced the configuration"
[ -f "${inst}NewScreensavers/tarnel-corridors.xml" ] || fail "no NewScreensavers entry"
"$sys/saver-manager" /t 2>"$tmp/manager.err" || { cat "$tmp/manager.err"; fail "saver-manager /t failed"; }
[ ! -e "${inst}NewScreensavers/tarnel-corridors.xml" ] || fail "entry not merged"
[ "$(grep -c '<Screensaver ' "${inst}XML/configuration.xml")" = 1 ] || fail "merge duplicated the entry"
echo "install script: all checks passed"
