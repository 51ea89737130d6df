#!/usr/bin/env python3
"""The real game on X servers unlike the usual one: the second screen of a server of two,
a server in another System V IPC namespace shared by two games, one without shared memory,
a screen of 30 bits, and a 2560 x 1440 screen in full screen.  Each time the game must start, show its own race as
drawn, and keep the race's time.  One run of this script is one test case:

    screens_and_sizes.py <case> --game <executable> --pictures <folder>

A case that needs what this machine cannot give (namespaces need root) says so and exits
with status 77, which CTest reports as skipped; under CI it fails instead.  Every wait is
a bounded poll; the tools and helpers are drive_game.py's and window_hazards.py's.
"""

import argparse
import copy
import ctypes
import os
import re
import signal
import subprocess
import sys
import time

import drive_game as driver
import window_hazards as hazards
from drive_game import Failure, check

SKIPPED = 77


class Skip(Exception):
    pass


def on_screen(display, number):
    """The display seen through the name of one of its screens (":N.1")."""
    view = copy.copy(display)
    view.env = dict(display.env, DISPLAY=f"{display.env['DISPLAY']}.{number}")
    return view


def ends_with_escape(display, window, game):
    display.focus(window)
    display.keys("key", "Escape")
    status = game.wait(5)
    check(status == 0, f"Escape ended the game with {status}: {game.error_output()!r}")


def case_starts_on_the_second_screen(args, scratch):
    folder = hazards.run_folder(args, scratch)
    balloon = driver.read_bmp(os.path.join(folder, "b0.bmp"))
    with driver.Display(screens=("1024x768x24", "1024x768x24")) as display:
        second = on_screen(display, 1)
        with driver.Game(second.env, [args.game], folder) as game:
            window = driver.wait_for_window(second, game)
            check(any(line.startswith(f"{window:#x} ") for line in second.top_level_windows()),
                  "the window is not on the second screen")
            shot = driver.wait_for_race_time(second, window, game, 0)
            driver.player_balloon_top(shot, balloon)
            ends_with_escape(second, window, game)
    print("on the second screen the window shows the race")


def namespace_launcher():
    """What starts a program in an IPC namespace of its own."""
    if os.geteuid() != 0:
        raise Skip("IPC namespaces of their own need root here")
    done = subprocess.run(["unshare", "--ipc", "true"], capture_output=True)
    if done.returncode != 0:
        raise Skip(f"unshare --ipc fails here: {done.stderr.decode(errors='replace').strip()}")
    return ["unshare", "--ipc"]


def keeps_drawing(display, window, game, what):
    """The window shows new frames while the game runs."""
    shot = driver.wait_for_race_time(display, window, game, 0)
    try:
        driver.wait_for_new_frame(display, window, shot, timeout=3)
    except Failure:
        raise Failure(f"{what}: its window shows no new frame although it runs")


def case_games_in_other_ipc_namespaces_show_their_own_screens(args, scratch):
    """The X server in a namespace of its own, one game in the server's namespace and one in
    a third: the second game's shared-memory segments have the numbers of the first's in
    the server's namespace.  Each window must keep showing its own game's frames while the
    other game stands still."""
    launcher = namespace_launcher()
    folder = hazards.run_folder(args, scratch)
    with driver.Display(screens=("1700x700x24",), launcher=launcher) as display:
        beside_server = ["nsenter", f"--ipc=/proc/{display.server.pid}/ns/ipc", "--"]
        games = []
        try:
            for command, corner in ((beside_server, 0), (launcher, 850)):
                known = set(display.game_windows())
                game = driver.Game(display.env, command + [args.game], folder)
                games.append(game)
                window = driver.poll(lambda: set(display.game_windows()) - known, 10,
                                     "the game's window").pop()
                display.keys("windowmove", "--sync", str(window), str(corner), "0")
                driver.wait_for_race_time(display, window, game, 0)
                game.window = window
            for running, stopped in ((games[0], games[1]), (games[1], games[0])):
                stopped.process.send_signal(signal.SIGSTOP)
                try:
                    which = "the game beside the server" if running is games[0] else \
                        "the game in another namespace"
                    keeps_drawing(display, running.window, running, which)
                finally:
                    stopped.process.send_signal(signal.SIGCONT)
        finally:
            for game in games:
                game.stop()
    print("each game's window went on showing its own frames while the other stood still")


def settled_frame(display, window, game, balloon, timeout=5):
    """The race's frame the window shows scaled, once a whole frame drawn for its new size
    has reached it.  Each shot is taken with the game stopped, but a frame copied through
    the connection arrives in several requests, top first: the game may be stopped between
    them, with the status line drawn and the rows below it still those of the window's
    first, black picture, so the shot counts once the player's balloon shows too."""
    deadline = time.monotonic() + timeout
    while True:
        game.process.send_signal(signal.SIGSTOP)
        try:
            shot = display.screenshot(window)
        finally:
            game.process.send_signal(signal.SIGCONT)
        try:
            frame = driver.frame_scaled_into(shot)
            check(driver.race_time(frame) is not None,
                  f"the status line reads {driver.status_text(frame)!r}")
            driver.player_balloon_top(frame, balloon)
            return frame
        except Failure as failure:
            if time.monotonic() > deadline:
                raise Failure(f"at {shot.width} x {shot.height}: {failure}")
        time.sleep(0.05)


def case_server_without_shared_memory(args, scratch):
    """Without the shared-memory extension every frame is copied through the connection,
    at 1 x and scaled alike."""
    folder = hazards.run_folder(args, scratch)
    balloon = driver.read_bmp(os.path.join(folder, "b0.bmp"))
    with driver.Display(options=("-extension", "MIT-SHM")) as display, \
            driver.Game(display.env, [args.game], folder) as game:
        window = driver.wait_for_window(display, game)
        display.keys("windowmove", "--sync", str(window), "0", "0")
        for width, height in ((driver.WIDTH, driver.HEIGHT), (1000, 700)):
            display.keys("windowsize", "--sync", str(window), str(width), str(height))
            settled_frame(display, window, game, balloon)
        ends_with_escape(display, window, game)
    print("without shared memory the window shows the race at 1 x and scaled")


def case_thirty_bit_screen(args, scratch):
    folder = hazards.run_folder(args, scratch)
    balloon = driver.read_bmp(os.path.join(folder, "b0.bmp"))
    with driver.Display(screens=("1024x768x30",)) as display, \
            driver.Game(display.env, [args.game], folder) as game:
        window = driver.wait_for_window(display, game)
        shot = driver.wait_for_race_time(display, window, game, 0)
        driver.player_balloon_top(shot, balloon)
        ends_with_escape(display, window, game)
    print("on a 30-bit screen the window shows the race")


# ---- The race's time in full screen ------------------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class StatusReader:
    """Reads the status line off a full-screen window through the X library: a dump of the
    whole 2560 x 1440 screen at every poll would load the machine more than the game."""

    def __init__(self, display, area):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x.XOpenDisplay(display.env["DISPLAY"].encode())
        check(self.connection, "cannot open the display through the X library")
        self.root = self.x.XDefaultRootWindow(self.connection)
        self.left, self.top, self.width, self.height = area
        # The status line's cells, and a little more, in frame pixels.
        self.frame_width, self.frame_height = 2 + 8 * (len(driver.STATUS_PREFIX) + 4), 12

    def close(self):
        self.x.XCloseDisplay(self.connection)

    def seconds(self):
        span_width = (self.frame_width * self.width + driver.WIDTH - 1) // driver.WIDTH + 1
        span_height = (self.frame_height * self.height + driver.HEIGHT - 1) // driver.HEIGHT + 1
        image = self.x.XGetImage(self.connection, self.root, self.left, self.top, span_width,
                                 span_height, 0xFFFFFFFF, 2)
        check(image, "XGetImage failed")
        try:
            shot = image.contents
            check(shot.bits_per_pixel == 32, f"{shot.bits_per_pixel} bits per pixel")
            data = ctypes.string_at(shot.data, shot.bytes_per_line * shot.height)
            rgb = bytearray()
            for y in range(self.frame_height):
                row = (2 * y + 1) * self.height // (2 * driver.HEIGHT) * shot.bytes_per_line
                for x in range(self.frame_width):
                    i = row + 4 * ((2 * x + 1) * self.width // (2 * driver.WIDTH))
                    rgb += bytes((data[i + 2], data[i + 1], data[i]))
        finally:
            self.x.XDestroyImage(image)
        # The player's place changes as the race goes on; the seconds follow it.
        text = driver.status_text(driver.Image(self.frame_width, self.frame_height, bytes(rgb)))
        shown = re.fullmatch(r"Place: *\d+ / 12 Time: (\d+)", text)
        return int(shown.group(1)) if shown else None


def wall_seconds_per_race_second(display, area, game, race_seconds):
    """How long the status line's seconds take on the wall clock, read off the frame shown
    in the area of the screen, over race_seconds of them."""
    reader = StatusReader(display, area)
    try:
        def next_second(after):
            def shown():
                check(game.process.poll() is None, "the game ended")
                seconds = reader.seconds()
                return (seconds, time.monotonic()) if seconds is not None and \
                    seconds > after else None
            return driver.poll(shown, 4 * race_seconds, f"the status line past {after} s",
                               interval=0.01)
        first, started = next_second(driver.poll(reader.seconds, 10, "the status line"))
        last, ended = next_second(first + race_seconds - 1)
    finally:
        reader.close()
    return (ended - started) / (last - first)


def case_full_screen_2560x1440_keeps_the_race_time(args, scratch):
    """The race counts frames, so a display that cannot keep up would slow the race.  In
    full screen at 2560 x 1440 the status seconds must pass as fast as in the window at
    1 x, measured one after the other in the same run, so that a machine busy with other
    work slows both alike."""
    width, height, race_seconds = 2560, 1440, 4
    folder = hazards.run_folder(args, scratch)
    with driver.Display(screens=(f"{width}x{height}x24",)) as display, \
            driver.Game(display.env, [args.game], folder) as game:
        window = hazards.wait_for_race(display, game)
        display.focus(window)
        in_window = wall_seconds_per_race_second(
            display, hazards.window_rectangle(display, window), game, race_seconds)
        display.keys("key", "alt+Return")
        driver.poll(lambda: hazards.window_rectangle(display, window) == (0, 0, width, height),
                    5, "the window to cover the screen")
        in_full_screen = wall_seconds_per_race_second(display, driver.letterbox(width, height),
                                                      game, race_seconds)
        print(f"a race second took {in_window:.2f} s in the window, {in_full_screen:.2f} s in "
              f"full screen at {width} x {height}")
        check(in_full_screen < 1.15 * in_window,
              f"the race runs slow in full screen: a race second took {in_full_screen:.2f} s, "
              f"{in_window:.2f} s in the window")
        ends_with_escape(display, window, game)


CASES = {
    "starts_on_the_second_screen": case_starts_on_the_second_screen,
    "games_in_other_ipc_namespaces_show_their_own_screens":
        case_games_in_other_ipc_namespaces_show_their_own_screens,
    "server_without_shared_memory": case_server_without_shared_memory,
    "thirty_bit_screen": case_thirty_bit_screen,
    "full_screen_2560x1440_keeps_the_race_time": case_full_screen_2560x1440_keeps_the_race_time,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--game", required=True)
    parser.add_argument("--pictures", required=True)
    args = parser.parse_args()
    try:
        return driver.run_case(CASES, args)
    except Skip as skip:
        if os.environ.get("CI") == "true":
            print(f"FAILED {args.case}: {skip} (under CI nothing is skipped)", file=sys.stderr)
            return 1
        print(f"skipped {args.case}: {skip}")
        return SKIPPED


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
