#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ cmake make libsdl2-dev
cmake --preset release -DBALLOONS_TESTS=OFF >/dev/null
cmake --build --preset release -j"$(nproc)"
cd build/release/game
exec ./balloons
