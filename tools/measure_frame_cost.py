#!/usr/bin/env python3
"""Measures what a frame of the real game costs in a real window: its processor time per
frame, from the process's own accounting, as a ratio to a memcpy of the screen timed in the
same run; its frame rate; its peak resident memory; and its start-up time to the first
frame of the race.

    tools/measure_frame_cost.py [--build DIR] [--seconds 20] [--rounds 1] [GAME ...]

DIR is a build folder (default build/release; configured for a release build if it is not
yet), in which only the game and the two helpers are built.  A GAME that is balloons.exe, the
Windows build, runs under Wine (through a launcher the script writes beside it), and its
own process's time is what is counted, not Wine's server's or its other processes'.  The games measured are the
given executables, each with its pictures beside it (another checkout's build, say), or
else DIR's own game.  Each round runs the memcpy timer and then every game in turn, so that
runs of different builds interleave on a shared machine.  Everything runs on a virtual X
server (Xvfb) of the script's own; the frames are counted from outside the game
(tools/watch_game.cpp), which is given nothing to do for the measuring.
"""

import argparse
import os
import signal
import subprocess
import sys
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parent.parent
PACKAGES = ["cmake", "g++", "libsdl2-dev", "libxdamage-dev", "xvfb"]
X_SCREEN = "1280x1024x24"


class StepFailed(Exception):
    pass


def step(what, command, **options):
    """Runs one step of the tool's own; a step that fails, or a program that is missing,
    ends the tool with one line that says which."""
    try:
        return subprocess.run(command, check=True, **options)
    except FileNotFoundError as missing:
        raise StepFailed(f"{what}: {missing.filename} is missing")
    except subprocess.CalledProcessError as failed:
        raise StepFailed(f"{what} failed (exit status {failed.returncode})")


def build(build_dir):
    step("installing the packages it needs",
         [REPOSITORY / "scripts" / "ensure-packages.sh", *PACKAGES])
    # Configured every time: a package installed just now may add a target (the frame
    # watcher needs libxdamage-dev) to a folder configured before it was there.  A new
    # folder gets a release build without the tests; an existing one keeps its settings.
    settings = [] if (build_dir / "CMakeCache.txt").exists() else [
        "-DCMAKE_BUILD_TYPE=Release", "-DBALLOONS_TESTS=OFF"]
    step(f"configuring {build_dir}", ["cmake", "-S", REPOSITORY, "-B", build_dir, *settings],
         stdout=subprocess.DEVNULL)
    step(f"building the game and the helpers in {build_dir}",
         ["cmake", "--build", build_dir, "-j8", "--target", "balloons", "watch_game",
          "time_screen_memcpy"], stdout=subprocess.DEVNULL)


def start_x_server():
    """Xvfb on a free display number, which it names on a pipe once it is ready."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                   X_SCREEN, "-nolisten", "tcp", "-noreset"],
                                  pass_fds=[write_end], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        raise StepFailed("starting the X server: Xvfb is missing")
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise StepFailed("Xvfb did not start")
    return server, ":" + number


def figures(command, environment):
    """The "name value" lines a helper prints, as a dictionary of numbers."""
    out = step(f"running {Path(command[0]).name}", command, env=environment,
               capture_output=True, text=True).stdout
    return {name: float(value) for name, value in (line.split() for line in out.splitlines())}


def wine_launcher(game):
    """A program in the game's folder that becomes the Windows game under Wine in the same
    process, so that the watcher finds the window by its process and counts its time."""
    launcher = game.parent / ".balloons-under-wine"
    launcher.write_text(f"#!/bin/sh\nexec wine {game.name}\n")
    launcher.chmod(0o755)
    return launcher


def measure(tools, game, seconds, memcpy, server, environment):
    started = wine_launcher(game) if game.suffix == ".exe" else game
    run = figures([str(tools / "watch_game"), str(seconds), str(started), str(server.pid)],
                  dict(environment, WINEDEBUG="-all"))
    frame_us = run["cpu_seconds"] / run["frames"] * 1e6
    return {
        "game": str(game),
        "memcpy_us": memcpy["memcpy_us"],
        "frame_us": frame_us,
        "memcpys": frame_us / memcpy["memcpy_us"],
        "paused_memcpys": frame_us / memcpy["memcpy_after_pause_us"],
        "core_percent": 100 * run["cpu_seconds"] / run["seconds"],
        "server_percent": 100 * run["server_cpu_seconds"] / run["seconds"],
        "frame_rate": run["frames"] / run["seconds"],
        "rss_mb": run["peak_rss_kib"] / 1024,
        "startup_ms": run["startup_ms"],
    }


COLUMNS = [  # heading, key, format
    ("memcpy µs", "memcpy_us", "{:.1f}"),
    ("µs/frame", "frame_us", "{:.0f}"),
    ("× memcpy", "memcpys", "{:.2f}"),
    ("× paused memcpy", "paused_memcpys", "{:.2f}"),
    ("% core", "core_percent", "{:.2f}"),
    ("frames/s", "frame_rate", "{:.1f}"),
    ("peak RSS MB", "rss_mb", "{:.1f}"),
    ("start-up ms", "startup_ms", "{:.0f}"),
    ("X server % core", "server_percent", "{:.2f}"),
]


def print_table(rows, labels):
    headings = ["game"] + [heading for heading, _, _ in COLUMNS]
    lines = [[labels[row["game"]]] + [fmt.format(row[key]) for _, key, fmt in COLUMNS]
             for row in rows]
    widths = [max(len(line[i]) for line in [headings] + lines) for i in range(len(headings))]
    for line in [headings] + lines:
        print("  ".join(cell.rjust(width) for cell, width in zip(line, widths)))


def print_ranges(rows, labels):
    print("\nranges over the rounds (least to most):")
    for game, label in labels.items():
        runs = [row for row in rows if row["game"] == game]
        cells = []
        for heading, key, fmt in COLUMNS[1:]:
            values = sorted(row[key] for row in runs)
            cells.append(f"{heading} {fmt.format(values[0])}–{fmt.format(values[-1])}")
        print(f"  {label}: " + ", ".join(cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=REPOSITORY / "build" / "release")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("games", nargs="*", type=Path)
    args = parser.parse_args()

    build_dir = args.build.resolve()
    build(build_dir)
    tools = build_dir / "tools"
    games = [game.resolve() for game in args.games] or [build_dir / "game" / "balloons"]
    labels = {str(game): f"{i + 1}" for i, game in enumerate(games)}
    for game, label in labels.items():
        print(f"game {label}: {game}")

    server, display = start_x_server()
    environment = dict(os.environ, DISPLAY=display)
    rows = []
    try:
        for _ in range(args.rounds):
            memcpy = figures([str(tools / "time_screen_memcpy")], environment)
            for game in games:
                rows.append(measure(tools, game, args.seconds, memcpy, server, environment))
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()
    print()
    print_table(rows, labels)
    if args.rounds > 1:
        print_ranges(rows, labels)


if __name__ == "__main__":
    try:
        main()
    except StepFailed as failure:
        sys.exit(f"measure_frame_cost: {failure}")
