#!/bin/sh
# saver-manager as the package installs it on the PATH: on a user's first
# start it sets up that user's manager folder and registry values, then runs
# the manager itself (whose folder is the system directory of the
# screensaver programs).
lib=/usr/lib/screensavers
if ! "$lib/saver-reg" query 'HKLM\SOFTWARE\Halvorn Software\Screensaver Manager' \
  --value InstallPath >/dev/null 2>&1; then
  "$lib/setup-user" "$lib" /usr/share/screensaver-manager >&2 ||
    echo "saver-manager: setting up your manager folder failed" >&2
fi
exec "$lib/saver-manager" "$@"
