#!/usr/bin/env python3
"""The Debian package as a player gets it: packed with cpack from a release build, read
by lintian, installed with dpkg, the game started with the command of its menu entry on a
private X display, its window seen, the race ended with Escape and exit status 0, and the
package removed again.  Installing needs root, or sudo without a password; where neither
is at hand, or there is no dpkg, the check says so and is skipped.

    check_installed_package.py <release build folder>

The X display, the game process and the reading of the window are the end-to-end
driver's own (tests/e2e/drive_game.py).
"""
import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from drive_game import (HEIGHT, WIDTH, Display, Failure, Game, check,  # noqa: E402
                        desktop_entry, wait_for_race_time, wait_for_window)

PACKAGE = "balloons"
MENU_ENTRY = "/usr/share/applications/balloons.desktop"
LAUNCHER = "/usr/games/balloons"


def root_command():
    """What runs a command as root here, or None where nothing can."""
    if os.geteuid() == 0:
        return []
    if shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"],
                                               capture_output=True).returncode == 0:
        return ["sudo", "-n"]
    return None


def installed():
    done = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE],
                          capture_output=True, text=True)
    return done.stdout == "install ok installed"


def build_package(build):
    for old in glob.glob(os.path.join(build, f"{PACKAGE}_*.deb")):
        os.remove(old)
    done = subprocess.run(["cpack", "-G", "DEB"], cwd=build, capture_output=True, text=True)
    check(done.returncode == 0, f"cpack failed:\n{done.stdout}{done.stderr}")
    packages = glob.glob(os.path.join(build, f"{PACKAGE}_*.deb"))
    check(len(packages) == 1, f"cpack made {packages}, not one package")
    return packages[0]


def lint(package):
    done = subprocess.run(["lintian", "--fail-on", "error", package],
                          capture_output=True, text=True)
    print(f"lintian {os.path.basename(package)}: {done.stdout.strip() or 'no tags'}")
    check(done.returncode == 0, f"lintian reports errors:\n{done.stdout}{done.stderr}")


def play_from_menu_entry():
    command = shlex.split(desktop_entry(MENU_ENTRY)["Exec"])
    check(command == [LAUNCHER], f"the menu entry runs {command}, not {LAUNCHER}")
    done = subprocess.run(command + ["--help"], capture_output=True, timeout=10)
    check(done.returncode == 0 and done.stdout.startswith(b"Usage: balloons"),
          f"--help gave status {done.returncode}: {done.stdout!r}")

    # Started as the menu starts it: from a folder without the pictures.
    with tempfile.TemporaryDirectory(prefix="balloons-package-") as folder, \
            Display() as display, Game(display.env, command, folder) as game:
        window = wait_for_window(display, game)
        info = display.window_info(window)
        check((info.get("Width"), info.get("Height")) == (str(WIDTH), str(HEIGHT)),
              f"the window is {info.get('Width')} x {info.get('Height')}")
        display.focus(window)
        wait_for_race_time(display, window, game, 0)
        display.keys("key", "Escape")
        status = game.wait(5)
        check(status == 0, f"the game ended with status {status}: {game.error_output()!r}")


def main():
    build = os.path.abspath(sys.argv[1])
    as_root = root_command()
    if shutil.which("dpkg") is None:
        print("Skipped: there is no dpkg here to install the Debian package with")
        return 0
    if as_root is None:
        print("Skipped: installing the package needs root or sudo without a password, "
              "and neither is at hand")
        return 0
    try:
        check(not installed(), f"a {PACKAGE} package is installed already: remove it first")
        package = build_package(build)
        lint(package)
        subprocess.run(as_root + ["dpkg", "-i", package], check=True)
        try:
            check(installed(), f"dpkg did not install {package}")
            play_from_menu_entry()
        finally:
            subprocess.run(as_root + ["dpkg", "-r", PACKAGE], check=True)
        check(not installed() and not os.path.exists(LAUNCHER),
              f"removing the package left {LAUNCHER} behind")
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"passed: {os.path.basename(package)} installed, played from its menu entry, "
          "ended with Escape and removed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
