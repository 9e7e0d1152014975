#!/usr/bin/env bash
# Starts the maker server with the sample data, making the data first when
# it is missing:
#
#   server/run-maker-server.sh [BUILD_DIR [ADDR:PORT]]
#
# BUILD_DIR defaults to build/release; ADDR:PORT to 127.0.0.1:8642, where
# the manager looks by default (registry values ManagerServer, WebServer and
# FileServer name other servers). The data lives in BUILD_DIR/maker-data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$(dirname "$here")/build/release}
listen=${2:-127.0.0.1:8642}
data=$build/maker-data
if [ ! -d "$data/www" ]; then bash "$here/make-sample-data.sh" "$build" "$data"; fi
exec "$build/server/maker-server" --data "$data" --listen "$listen"
