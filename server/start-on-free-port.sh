# Sourced by scripts that need a maker server of their own:
#
#   . server/start-on-free-port.sh
#   start_maker_server BUILD_DIR DATA_DIR     # sets maker_url
#
# Makes a private temporary folder $tmp (removed at exit, with the server),
# starts BUILD_DIR/server/maker-server on a free loopback port and reads its
# URL from its first output line.
tmp=$(mktemp -d)
maker_pid=
stop_maker_server() {
  [ -n "$maker_pid" ] && kill "$maker_pid" 2>/dev/null && wait "$maker_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap stop_maker_server EXIT
start_maker_server() {
  mkfifo "$tmp/maker-url"
  "$1/server/maker-server" --data "$2" --listen 127.0.0.1:0 >"$tmp/maker-url" &
  maker_pid=$!
  read -r maker_url <"$tmp/maker-url"
}
