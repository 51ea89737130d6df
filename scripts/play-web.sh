#!/usr/bin/env bash
# Sets up and builds the game for the browser, then serves its page on this machine only:
# open the address it prints.  PORT chooses the port (8000 when unset).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ cmake make emscripten nodejs python3
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
port=${PORT:-8000}
echo "The race is on at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/page
