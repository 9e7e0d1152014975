#!/usr/bin/env bash
# Runs a command inside a private Xvfb server and returns its exit status.
# The server picks a free display number itself (-displayfd), so any number
# of these can run side by side. Rendering uses Mesa's software rasteriser.
set -u
screen=${XVFB_SCREEN:-1280x1024x24}
tmp=$(mktemp -d)
xvfb_pid=
# The server goes with this script however it ends (a test timeout sends
# TERM): left behind it would hold the caller's output pipe open.
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset +extension GLX \
  3>"$tmp/display" >/dev/null 2>"$tmp/xvfb.log" &
xvfb_pid=$!
# A loaded machine (a parallel test run) can keep Xvfb from starting for a
# few seconds; a server that failed is noticed at once below.
for _ in $(seq 1 600); do
  [ -s "$tmp/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-xvfb: Xvfb failed to start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1
  fi
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "with-xvfb: Xvfb gave no display number" >&2; kill "$xvfb_pid"; exit 1
fi

export DISPLAY=":$(head -n1 "$tmp/display")"
# SDL would pick a Wayland desktop over the private server.
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
exit $status
