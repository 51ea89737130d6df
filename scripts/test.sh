#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, the sanitizer build, the game for
# the browser (its tests under node and in headless Chromium), the game for Windows (its
# tests under Wine), a bounded fuzzing run of the picture loader, and one short pass of the
# benchmarks (no thresholds).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ cmake make pkg-config libsdl2-dev libgtest-dev libgmock-dev \
    libbenchmark-dev clang libclang-rt-dev libpixman-1-dev \
    xvfb xauth xdotool x11-utils x11-apps libgl1-mesa-dri netpbm python3 dpkg-dev lintian \
    -- g++ cmake make pkg-config clang++ Xvfb xauth xdotool xwininfo xwd python3

jobs=$(nproc)
stage() { printf '\n==== %s ====\n' "$*"; }

for preset in release debug; do
    stage "$preset build and tests"
    cmake --preset "$preset" -DBALLOONS_TESTS=ON >/dev/null
    cmake --build --preset "$preset" -j"$jobs"
    ctest --preset "$preset" -j"$jobs"
done

stage "the Debian package: installed, started from its menu entry, removed"
tests/package/check_installed_package.py build/release

stage "web build, its tests under node and in the browser, one short pass of its benchmarks"
# Debian's own nodejs comes without npm; other builds of it bring theirs.
if scripts/ensure-packages.sh emscripten chromium nodejs googletest &&
    { command -v npm >/dev/null || scripts/ensure-packages.sh npm; }; then
    cmake --preset web -DBALLOONS_TESTS=ON -DBALLOONS_BENCH=ON >/dev/null
    cmake --build --preset web -j"$jobs"
    npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
    # Apart, so that the tests under node do not load the machine while the browser's
    # clock is timed.
    ctest --preset web -j"$jobs" -L wasm
    ctest --preset web -j"$jobs" -L browser
    node --no-experimental-fetch build/web/bench/balloons_bench.js --benchmark_min_time=0.01
elif [[ ${CI:-} == true ]]; then
    echo "CI runs the browser tests: emscripten, chromium, nodejs and googletest must install" >&2
    exit 1
else
    echo "Skipped: emscripten, chromium, nodejs or googletest cannot be installed on this machine," \
        "so the game for the browser is neither built nor tested."
fi

stage "the game for Windows: its tests and the same race under Wine, the window in Xvfb, the packages, one short pass of its benchmarks"
if scripts/ensure-packages.sh g++-mingw-w64-x86-64-posix wine64 wine nsis googletest; then
    # One prefix, made once, and one Wine server for the whole stage: a server left to
    # itself stops a few seconds after its last program ends, and a program started just
    # then fails at once, before it has run at all.  The server's own services start with
    # it, here: started by a test instead, they would hold the test's output pipe open.
    export WINEPREFIX="$PWD/build/windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p
    wineboot -i </dev/null >/dev/null 2>&1
    trap 'wineserver -k 2>/dev/null || true' EXIT
    cmake --preset windows -DBALLOONS_TESTS=ON -DBALLOONS_BENCH=ON >/dev/null
    cmake --build --preset windows -j"$jobs"
    ctest --preset windows -j"$jobs" -L wine -E wine.game_in_a_window
    (cd build/windows/bench && wine balloons_bench.exe --benchmark_min_time=0.01)
    # Last, since it starts the server afresh in its own X display.
    ctest --preset windows -R wine.game_in_a_window
    wineserver -k 2>/dev/null || true
    trap - EXIT
elif [[ ${CI:-} == true ]]; then
    echo "CI builds and tests the game for Windows: MinGW-w64, Wine and NSIS must install" >&2
    exit 1
else
    echo "Skipped: MinGW-w64, Wine or NSIS cannot be installed on this machine," \
        "so the game for Windows is neither built nor tested."
fi

stage "fuzzing the picture loader for ${FUZZ_SECONDS:=120} s"
scripts/fuzz.sh "$FUZZ_SECONDS"

stage "benchmarks, one short pass"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"
build/bench/bench/balloons_bench --benchmark_min_time=0.01

stage "all tests passed"
