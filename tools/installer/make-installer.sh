#!/usr/bin/env bash
# Makes a self-extracting installer (a POSIX shell script with a tar.gz
# payload) from a staged folder:
#
#   tools/installer/make-installer.sh STAGE_DIR TITLE OUT_FILE
#
# STAGE_DIR holds what the installer puts in place:
#   bin/*               programs, into the system directory (each replaced in
#                       one step, so a running copy is never half-written)
#   Screenshots/*       into the manager's install folder
#   NewScreensavers/*   into the manager's install folder (the manager takes
#                       the catalogue entry in at its next start)
#   setup.sh            optional; run last as: sh setup.sh SYSTEM_DIR INSTALL_DIR
#
# The installer checks its payload against the SHA-256 written into it
# before anything is written. "INSTALLER /silent" installs at once; without
# /silent it asks first (on the terminal, else with xmessage; with neither
# it installs nothing). Where things go: $SCREENSAVER_SYSTEM_DIR and
# $SCREENSAVER_INSTALL_PATH (the manager passes both), else the folders of
# scripts/install-screensavers.sh under $HOME/.local.
set -euo pipefail

if [ $# -ne 3 ] || [ ! -d "$1" ]; then
  echo "usage: make-installer.sh STAGE_DIR TITLE OUT_FILE" >&2
  exit 2
fi
stage=$1 title=$2 out=$3
case "$title" in *"'"*) echo "make-installer: the title may not hold a quote" >&2; exit 2 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -C "$stage" -czf "$work/payload.tar.gz" --owner=0 --group=0 --numeric-owner .
sum=$(sha256sum "$work/payload.tar.gz" | cut -d' ' -f1)

# The payload starts at a byte offset written with a fixed width, so the
# header's size does not depend on it.
header() {
  cat <<HEADER
#!/bin/sh
# Installer of $title (self-extracting; see make-installer.sh).
#   \$0 /silent   install without asking
#   \$0           ask first
set -eu
TITLE='$title'
PAYLOAD_SHA256=$sum
PAYLOAD_OFFSET=$1
silent=no
[ "\${1:-}" = "/silent" ] && silent=yes
work=\$(mktemp -d)
trap 'rm -rf "\$work"' EXIT
tail -c +"\$PAYLOAD_OFFSET" "\$0" > "\$work/payload.tar.gz"
if [ "\$(sha256sum "\$work/payload.tar.gz" | cut -d' ' -f1)" != "\$PAYLOAD_SHA256" ]; then
  echo "installer: the payload of \$TITLE is damaged (SHA-256 mismatch); nothing was installed" >&2
  exit 3
fi
system_dir=\${SCREENSAVER_SYSTEM_DIR:-\$HOME/.local/lib/screensavers}
install_dir=\${SCREENSAVER_INSTALL_PATH:-\$HOME/.local/share/screensaver-manager/}
case "\$install_dir" in */) ;; *) install_dir="\$install_dir/" ;; esac
if [ \$silent = no ]; then
  question="Install \$TITLE into \$system_dir?"
  if [ -t 0 ]; then
    printf '%s [y/N] ' "\$question"
    read -r answer || answer=
    case "\$answer" in y|Y|yes|Yes) ;; *) echo "installer: nothing was installed"; exit 1 ;; esac
  elif [ -n "\${DISPLAY:-}" ] && command -v xmessage >/dev/null 2>&1; then
    xmessage -center -buttons Install:0,Cancel:1 "\$question" || { echo "installer: nothing was installed"; exit 1; }
  else
    echo "installer: no terminal or display to ask on; run it with /silent to install" >&2
    exit 1
  fi
fi
mkdir -p "\$work/files"
tar -xzf "\$work/payload.tar.gz" -C "\$work/files"
if [ -d "\$work/files/bin" ]; then
  mkdir -p "\$system_dir"
  for program in "\$work/files/bin/"*; do
    name=\$(basename "\$program")
    cp "\$program" "\$system_dir/.\$name.new"
    chmod 755 "\$system_dir/.\$name.new"
    mv -f "\$system_dir/.\$name.new" "\$system_dir/\$name"
  done
fi
for folder in Screenshots NewScreensavers; do
  if [ -d "\$work/files/\$folder" ]; then
    mkdir -p "\$install_dir\$folder"
    cp "\$work/files/\$folder/"* "\$install_dir\$folder/"
  fi
done
if [ -f "\$work/files/setup.sh" ]; then sh "\$work/files/setup.sh" "\$system_dir" "\$install_dir"; fi
echo "installer: \$TITLE installed into \$system_dir"
exit 0
__PAYLOAD_BELOW__
HEADER
}
size=$(header 0000000000 | wc -c)
offset=$(printf '%010d' $((size + 1)))
{ header "$offset"; cat "$work/payload.tar.gz"; } > "$out.tmp"
chmod 755 "$out.tmp"
mv -f "$out.tmp" "$out"
