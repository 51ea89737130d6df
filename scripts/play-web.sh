#!/usr/bin/env bash
# Sets up and builds the game for the browser, then serves its page on this machine only:
# open the address it prints.  PORT chooses the port (8000 when unset).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ cmake make emscripten nodejs python3
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
port=${PORT:-8000}

# Whether something on this machine already listens on a port of 127.0.0.1.
port_taken() {
  python3 -c 'import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(0)
sys.exit(1)' "$1"
}

if port_taken "$port"; then
  free=$port
  while port_taken "$free"; do free=$((free + 1)); done
  echo "Port $port is taken on 127.0.0.1 (another server is using it)." >&2
  echo "Use another one, for example: PORT=$free scripts/play-web.sh" >&2
  exit 1
fi
echo "The race is on at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/page
