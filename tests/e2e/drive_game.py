#!/usr/bin/env python3
"""Starts the real game in a real X display (Xvfb) and checks it from outside, the way a
player meets it: the window, its picture, the keys, the exit status and the report on
standard error.  Keys are real key events (xdotool, through the X test extension); the
picture is read back with xwd.  One run of this script is one test case:

    drive_game.py <case> --game <executable> --pictures <folder> --picture-files <name>...
                         [--close-request <helper>] [--build-dir <build folder> --cmake <cmake>]

Every wait is a bounded poll for a window, a picture or an exit; there are no fixed pauses,
and a key is held only until the balloon has moved.
"""

import argparse
import ctypes
import math
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

TITLE = "balloons"
WIDTH, HEIGHT = 800, 600
DESKTOP_WIDTH, DESKTOP_HEIGHT = 1024, 768
PLAYER_COLUMN = 100
KEY_COLOUR = (0xFF, 0x00, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF)

# The rows of the 8 x 8 glyphs the status line uses, top to bottom, leftmost pixel in the
# high bit: the IBM PC character set the game draws its text in.
GLYPHS = {
    " ": "00 00 00 00 00 00 00 00", "/": "06 0C 18 30 60 C0 80 00",
    "0": "7C C6 CE DE F6 E6 7C 00", "1": "30 70 30 30 30 30 FC 00",
    "2": "78 CC 0C 38 60 CC FC 00", "3": "78 CC 0C 38 0C CC 78 00",
    "4": "1C 3C 6C CC FE 0C 1E 00", "5": "FC C0 F8 0C 0C CC 78 00",
    "6": "38 60 C0 F8 CC CC 78 00", "7": "FC CC 0C 18 30 30 30 00",
    "8": "78 CC CC 78 CC CC 78 00", "9": "78 CC CC 7C 0C 18 70 00",
    ":": "00 30 30 00 00 30 30 00", "P": "FC 66 66 7C 60 60 F0 00",
    "T": "FC B4 30 30 30 30 78 00", "a": "00 00 78 0C 7C CC 76 00",
    "c": "00 00 78 CC C0 CC 78 00", "e": "00 00 78 CC FC C0 78 00",
    "i": "30 00 70 30 30 30 78 00", "l": "70 30 30 30 30 30 78 00",
    "m": "00 00 CC FE FE D6 C6 00",
}
GLYPH_BY_ROWS = {tuple(int(b, 16) for b in rows.split()): ch for ch, rows in GLYPHS.items()}
STATUS_PREFIX = "Place: 12 / 12 Time: "


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def poll(predicate, timeout, what, interval=0.02):
    """Calls predicate until it returns something truthy, for at most timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def run(args, env, timeout=10, check_status=True):
    done = subprocess.run(args, env=env, capture_output=True, timeout=timeout)
    if check_status and done.returncode != 0:
        error = done.stderr.decode(errors="replace")
        raise Failure(f"{args[0]} failed ({done.returncode}): {error}")
    return done


def die_with_driver():
    """Run in each child before it starts: it is killed when the driver ends, even when the
    driver itself is killed outright (by CTest's timeout), so no server or game outlives
    a test."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def need_tool(name, package):
    check(shutil.which(name) is not None,
          f"'{name}' is missing: install the Debian package {package}")


# ---- Pictures: the game's BMP files and screenshots ------------------------------------

class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])


def read_bmp(path):
    """The 24- and 32-bit uncompressed BMP files that the build paints."""
    data = open(path, "rb").read()
    check(data[:2] == b"BM", f"{path} is not a BMP file")
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    bits = int.from_bytes(data[28:30], "little")
    compression = int.from_bytes(data[30:34], "little")
    check(bits in (24, 32) and compression in (0, 3),
          f"{path}: only uncompressed 24- or 32-bit files are read here")
    step = bits // 8
    row_bytes = (width * step + 3) // 4 * 4
    rows = range(abs(height) - 1, -1, -1) if height > 0 else range(abs(height))
    pixels = b"".join(data[offset + row * row_bytes:offset + row * row_bytes + width * step]
                      for row in rows)
    rgb = bytearray(3 * width * abs(height))
    for channel in range(3):
        rgb[channel::3] = pixels[2 - channel::step]
    return Image(width, abs(height), bytes(rgb))


def read_xwd(data):
    """A window dump as xwd writes it, read from the pixel values themselves rather than
    through the window's colour map, which nothing installs on a server without a window
    manager: those values are what the game's frame put in the window."""
    header = [int.from_bytes(data[4 * i:4 * i + 4], "big") for i in range(25)]
    (header_size, _, pixmap_format, _, width, height, _, byte_order, _, _, _, bits_per_pixel,
     bytes_per_line, _, red_mask, green_mask, blue_mask, _, _, colour_count) = header[:20]
    check(pixmap_format == 2 and bits_per_pixel in (24, 32),
          f"unexpected window dump: format {pixmap_format}, {bits_per_pixel} bits per pixel")
    step = bits_per_pixel // 8
    start = header_size + 12 * colour_count
    pixels = b"".join(data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
                      for y in range(height))
    shifts = [(mask & -mask).bit_length() - 1 for mask in (red_mask, green_mask, blue_mask)]
    rgb = bytearray(3 * width * height)
    if all(mask >> shift == 0xFF and shift % 8 == 0
           for mask, shift in zip((red_mask, green_mask, blue_mask), shifts)):
        for channel, shift in enumerate(shifts):
            offset = shift // 8 if byte_order == 0 else step - 1 - shift // 8
            rgb[channel::3] = pixels[offset::step]
        return Image(width, height, bytes(rgb))
    # Channels of 10 bits (a 30-bit screen): each read as its top 8 bits.
    check(step == 4 and all(mask >> shift == 0x3FF for mask, shift
                            in zip((red_mask, green_mask, blue_mask), shifts)),
          f"unexpected colour masks {red_mask:#x} {green_mask:#x} {blue_mask:#x}")
    order = "little" if byte_order == 0 else "big"
    for i in range(width * height):
        value = int.from_bytes(pixels[4 * i:4 * i + 4], order)
        for channel, shift in enumerate(shifts):
            rgb[3 * i + channel] = (value >> (shift + 2)) & 0xFF
    return Image(width, height, bytes(rgb))


# ---- The X display ---------------------------------------------------------------------

class Display:
    """A private Xvfb server on a free display number, for the length of one test: one
    screen of the desktop's size unless given others ("2560x1440x24", ...), started through
    `launcher` (such as ["unshare", "--ipc"]) when given one, with the server's `options`
    (such as ["-extension", "MIT-SHM"]) added."""

    def __init__(self, screens=(f"{DESKTOP_WIDTH}x{DESKTOP_HEIGHT}x24",), launcher=(),
                 options=()):
        self.screens, self.launcher, self.options = screens, list(launcher), list(options)

    def __enter__(self):
        need_tool("Xvfb", "xvfb")
        read_end, write_end = os.pipe()
        screens = []
        for number, geometry in enumerate(self.screens):
            screens += ["-screen", str(number), geometry]
        # -noreset: by default the server starts afresh whenever its last client leaves
        # (a tool's query, a game that ended), and a client connecting meanwhile is turned
        # away.
        self.server = subprocess.Popen(
            self.launcher + ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                             *self.options, *screens],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_driver)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            self.server.kill()
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode())
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("SDL_VIDEODRIVER", None)
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        try:
            self.server.wait(5)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()

    def game_windows(self):
        """The viewable windows titled with the program's name."""
        done = run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"], self.env,
                   check_status=False)
        return [int(w) for w in done.stdout.split()]

    def top_level_windows(self):
        """Every window on the display, whatever its title: on a server of our own, each
        belongs to the game or to something it started."""
        done = run(["xwininfo", "-root", "-children"], self.env)
        return [line.strip() for line in done.stdout.decode().splitlines()
                if line.strip().startswith("0x")]

    def window_info(self, window):
        done = run(["xwininfo", "-id", str(window)], self.env)
        info = {}
        for line in done.stdout.decode().splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        return info

    def title(self, window):
        return run(["xdotool", "getwindowname", str(window)], self.env).stdout.decode().strip()

    def screenshot(self, window):
        dump = run(["xwd", "-silent", "-nobdrs", "-id", str(window)], self.env)
        return read_xwd(dump.stdout)

    def focus(self, window):
        run(["xdotool", "windowfocus", "--sync", str(window)], self.env)

    def keys(self, *args):
        run(["xdotool", *args], self.env)


class Game:
    """The game process, started in a folder and killed on the way out if still running;
    stderr goes to a file so that nothing blocks."""

    def __init__(self, display_env, command, folder):
        self.stderr = tempfile.TemporaryFile()
        # A sanitizer build checks for leaks at exit, and forgives the toolkit's one known
        # leak itself: exit status 0 means that nothing else leaked.
        self.process = subprocess.Popen(command, cwd=folder, env=display_env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr, preexec_fn=die_with_driver)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def wait(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game was still running after {timeout} s")

    def error_output(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()


def picture_folder(args, parent):
    """A folder to run the game in, holding a copy of each of the nine pictures that the
    build painted; their names come from the game's own table, through --picture-files."""
    folder = os.path.join(parent, "run")
    os.mkdir(folder)
    for name in args.picture_files:
        path = os.path.join(args.pictures, name)
        check(os.path.isfile(path), f"picture {path} is missing: build the 'pictures' target")
        shutil.copy(path, folder)
    return folder


def wait_for_window(display, game, timeout=10):
    def window():
        status = game.process.poll()
        check(status is None, f"the game ended with status {status} before its window "
              f"appeared: {game.error_output()!r}")
        return display.game_windows()
    windows = poll(window, timeout, "the game's window")
    check(len(windows) == 1, f"expected one game window, found {len(windows)}")
    return windows[0]


# ---- Reading the window ----------------------------------------------------------------

def status_text(shot):
    """The status line as drawn at (2, 2): each 8 x 8 cell read back by its white pixels."""
    text = []
    for cell in range(len(STATUS_PREFIX) + 4):
        rows = []
        for row in range(8):
            bits = 0
            for column in range(8):
                if shot.pixel(2 + 8 * cell + column, 2 + row) == WHITE:
                    bits |= 0x80 >> column
            rows.append(bits)
        text.append(GLYPH_BY_ROWS.get(tuple(rows), "?"))
    return "".join(text).rstrip()


def letterbox(width, height):
    """Where the 800 x 600 frame goes in a window of the size: the largest area of its shape
    that fits, centred, as (x, y, width, height)."""
    if width * HEIGHT <= height * WIDTH:
        area_width, area_height = width, width * HEIGHT // WIDTH
    else:
        area_width, area_height = height * WIDTH // HEIGHT, height
    return (width - area_width) // 2, (height - area_height) // 2, area_width, area_height


def frame_scaled_into(shot):
    """The 800 x 600 frame that the shot (a whole window) shows scaled sharp: every pixel
    of the letterbox area is the frame's pixel under its centre, and the bars are black,
    pixel for pixel; otherwise a Failure.  A frame drawn for another size, cut off, or
    smoothed fails."""
    left, top, width, height = letterbox(shot.width, shot.height)
    columns = [(2 * c + 1) * WIDTH // (2 * width) for c in range(width)]
    rows = [(2 * r + 1) * HEIGHT // (2 * height) for r in range(height)]
    first_column = {x: c for c, x in reversed(list(enumerate(columns)))}
    first_row = {y: r for r, y in reversed(list(enumerate(rows)))}
    check(len(first_column) == WIDTH and len(first_row) == HEIGHT,
          f"a {shot.width} x {shot.height} window is smaller than the frame")

    def window_row(r):
        start = 3 * ((top + r) * shot.width + left)
        return shot.rgb[start:start + 3 * width]
    frame_rows = []
    for y in range(HEIGHT):
        row = window_row(first_row[y])
        frame_rows.append(b"".join(row[3 * first_column[x]:3 * first_column[x] + 3]
                                   for x in range(WIDTH)))
    for r in range(height):
        frame_row = frame_rows[rows[r]]
        wanted = b"".join(frame_row[3 * x:3 * x + 3] for x in columns)
        if window_row(r) != wanted:
            got = window_row(r)
            c = next(i for i in range(width) if got[3 * i:3 * i + 3] != wanted[3 * i:3 * i + 3])
            raise Failure(f"window pixel ({left + c}, {top + r}) is not the frame's pixel under "
                          f"its centre: {tuple(got[3 * c:3 * c + 3])}, "
                          f"not {tuple(wanted[3 * c:3 * c + 3])}")
    black = bytes(3)
    for r in range(shot.height):
        for c in list(range(left)) + list(range(left + width, shot.width)):
            check(shot.pixel(c, r) == (0, 0, 0), f"the bar at ({c}, {r}) is not black")
        if r < top or r >= top + height:
            check(shot.rgb[3 * r * shot.width:3 * (r + 1) * shot.width] == black * shot.width,
                  f"the bar at row {r} is not black")
    return Image(WIDTH, HEIGHT, b"".join(frame_rows))


def race_time(shot):
    """The seconds the status line shows, or None while it does not read as it should.
    The place is any: rivals that fall back pass the player, who starts last, even when
    the player does not steer."""
    shown = re.fullmatch(r"Place: *\d+ / 12 Time: (\d+)", status_text(shot))
    return int(shown.group(1)) if shown else None


def wait_for_race_time(display, window, game, seconds, timeout=10):
    def shot_at_time():
        check(game.process.poll() is None, "the game ended during the race")
        shot = display.screenshot(window)
        shown = race_time(shot)
        return shot if shown is not None and shown >= seconds else None
    return poll(shot_at_time, timeout, f"the status line to read '{STATUS_PREFIX}{seconds}'")


def wait_for_new_frame(display, window, previous, timeout=5):
    def changed():
        shot = display.screenshot(window)
        return shot if shot.rgb != previous.rgb else None
    return poll(changed, timeout, "a new frame")


def round_half_away(value):
    return int(value + 0.5) if value >= 0 else -int(-value + 0.5)


def brightening(shot, column, row):
    """How much brighter (column, row) is than the pixel below it, as a share of the room the
    pixel below leaves to white; None where that room is too small to tell."""
    here, below = shot.pixel(column, row), shot.pixel(column, row + 1)
    room = sum(255 - c for c in below)
    if room < 60:
        return None
    return (sum(here) - sum(below)) / room


def check_wind_gauge(shot):
    """On every second row a translucent white line runs from column 0 to the wind strength
    at that height: 32 x |sin(P / 1000 + (row - 85) / 100)| for the player's distance P."""
    lengths = {}
    for row in range(0, HEIGHT, 2):
        shares = [brightening(shot, column, row) for column in range(40)]
        if any(s is None for s in shares[:34]):
            continue
        lit = 0
        while lit < 40 and shares[lit] > 0.35:
            lit += 1
        lengths[row] = lit
    check(len(lengths) > 200, "too few gauge rows can be told from the background")

    def matches(distance):
        return sum(1 for row, lit in lengths.items()
                   if lit == round_half_away(32 * abs(math.sin(distance / 1000 + (row - 85) / 100)))
                   + 1)
    # A first-frame bounce can push the player behind the start line.
    best = max(range(-500, 1500), key=matches)
    share = matches(best) / len(lengths)
    check(share > 0.85, f"the gauge lines fit the wind at no distance: best {best} px matches "
          f"{share:.0%} of {len(lengths)} rows")
    print(f"gauge lines fit the wind at the player's distance {best} px on {share:.0%} of "
          f"{len(lengths)} rows")
    lit_pixels = [shot.pixel(c, r) for r, lit in lengths.items() for c in range(lit)]
    opaque = sum(1 for p in lit_pixels if p == WHITE)
    check(opaque < len(lit_pixels) // 10, "the gauge lines are opaque white, not translucent")


def check_background_faded_in(shot, background):
    """Away from the gauge and the status line, most of the window shows the background at
    nearly full strength, at the scroll offset that fits best (a first-frame bounce can put
    the player a little behind the start, so the offset may be either side of 0)."""
    samples = [(x, y) for y in range(20, HEIGHT, 29) for x in range(40, WIDTH, 31)]

    def close(offset):
        hits = 0
        for x, y in samples:
            want = background.pixel((x + offset) % background.width, y)
            got = shot.pixel(x, y)
            if all(abs(g - w) <= 6 for g, w in zip(got, want)):
                hits += 1
        return hits
    best = max(range(-200, 200), key=close)
    share = close(best) / len(samples)
    check(share > 0.55, f"the background has not faded in: at best {share:.0%} of the window "
          f"matches it (offset {best})")
    print(f"background matches {share:.0%} of the window at scroll offset {best}")


def player_balloon_top(shot, balloon):
    """The top row of the player's balloon: where the columns of its picture, drawn at
    column 100, match the window best.  Picture copies keep their colours exactly."""
    columns = [40, 80, 120]
    wanted = [[(j, balloon.pixel(k, j)) for j in range(balloon.height)
               if balloon.pixel(k, j) != KEY_COLOUR] for k in columns]
    seen = [[shot.pixel(PLAYER_COLUMN + k, y) for y in range(HEIGHT)] for k in columns]
    best_top, best_share = None, 0.0
    for top in range(-99, HEIGHT - 98):
        hits = total = 0
        for column_wanted, column_seen in zip(wanted, seen):
            for j, colour in column_wanted:
                if 0 <= top + j < HEIGHT:
                    total += 1
                    hits += column_seen[top + j] == colour
        if total and hits / total > best_share:
            best_top, best_share = top, hits / total
    check(best_share > 0.6, f"the player's balloon is not at column {PLAYER_COLUMN} "
          f"(best match {best_share:.0%})")
    return best_top


# ---- The cases -------------------------------------------------------------------------

def case_window_shows_race(args, scratch):
    folder = picture_folder(args, scratch)
    with Display() as display, Game(display.env, [args.game], folder) as game:
        window = wait_for_window(display, game)
        info = display.window_info(window)
        check((info["Width"], info["Height"]) == (str(WIDTH), str(HEIGHT)),
              f"drawing area is {info['Width']} x {info['Height']}, not {WIDTH} x {HEIGHT}")
        check(display.title(window) == TITLE, f"title is {display.title(window)!r}")
        corner = (info["Absolute upper-left X"], info["Absolute upper-left Y"])
        centred = (str((DESKTOP_WIDTH - WIDTH) // 2), str((DESKTOP_HEIGHT - HEIGHT) // 2))
        check(corner == centred, f"window at {corner}, not centred at {centred}")
        shot = wait_for_race_time(display, window, game, 1)
        check_background_faded_in(shot, read_bmp(os.path.join(folder, "background.bmp")))
        check_wind_gauge(shot)


def hold_key_until_balloon(display, window, balloon, key, reached, what, timeout=5):
    """Holds the key down until the player's balloon reaches a row, and gives that row.  The
    race counts frames, not seconds, so a slow build needs longer for the same way."""
    def row_reached():
        top = player_balloon_top(display.screenshot(window), balloon)
        return [top] if reached(top) else None
    display.keys("keydown", key)
    try:
        return poll(row_reached, timeout, what)[0]
    finally:
        display.keys("keyup", key)


def case_arrow_keys_steer(args, scratch):
    folder = picture_folder(args, scratch)
    balloon = read_bmp(os.path.join(folder, "b0.bmp"))
    with Display() as display, Game(display.env, [args.game], folder) as game:
        window = wait_for_window(display, game)
        display.focus(window)
        start = player_balloon_top(wait_for_race_time(display, window, game, 0), balloon)
        started = time.monotonic()
        high = hold_key_until_balloon(display, window, balloon, "Up", lambda top: top < start - 100,
                                      f"holding Up to lift the balloon from row {start}")
        up_took = time.monotonic() - started
        started = time.monotonic()
        low = hold_key_until_balloon(display, window, balloon, "Down",
                                     lambda top: top > high + 100,
                                     f"holding Down to lower the balloon from row {high}")
        print(f"player's balloon: Up lifted it from row {start} to {high} in {up_took:.1f} s, "
              f"Down lowered it to {low} in {time.monotonic() - started:.1f} s")


def case_escape_ends_close_request_does_not(args, scratch):
    folder = picture_folder(args, scratch)
    with Display() as display, Game(display.env, [args.game], folder) as game:
        window = wait_for_window(display, game)
        display.focus(window)
        before = wait_for_race_time(display, window, game, 0)
        run([args.close_request, str(window)], display.env)
        # Two new frames after the request show the race going on past it.
        for _ in range(2):
            before = wait_for_new_frame(display, window, before)
        check(game.process.poll() is None, "the close request ended the game")
        check(display.game_windows() == [window], "the close request closed the window")
        pressed = time.monotonic()
        display.keys("key", "Escape")
        status = game.wait(5)
        took = time.monotonic() - pressed
        check(status == 0, f"Escape ended the game with status {status}: {game.error_output()!r}")
        check(took <= 1.0, f"the game took {took:.2f} s to end after Escape")
        print(f"the game ended {took:.2f} s after Escape")
        check(display.top_level_windows() == [], "a window was left behind")


def case_failed_start_up_leaves_no_window(args, scratch):
    """The reports themselves are checked by the game's own tests of the executable; here,
    what only the display shows: the window that start-up opened does not outlive the
    failure, and no dialog or other window stands in its place."""
    cases = [(name, "missing", 2) for name in args.picture_files] + [("b3.bmp", "not a BMP", 3)]
    problems = []
    with Display() as display:
        for name, fault, code in cases:
            folder = picture_folder(args, tempfile.mkdtemp(dir=scratch))
            if fault == "missing":
                os.remove(os.path.join(folder, name))
            else:
                with open(os.path.join(folder, name), "w") as text:
                    text.write("This is a plain text file, not a picture.\n")
            with Game(display.env, [args.game], folder) as game:
                status = game.wait(10)
            if status != code:
                problems.append(f"{name} {fault}: exit status {status}, expected {code}")
            left = display.top_level_windows()
            if left:
                problems.append(f"{name} {fault}: windows left behind: {left}")
    check(not problems, "\n".join(problems))


def desktop_entry(path):
    entry, group = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, _, value = line.partition("=")
            entry[key.strip()] = value.strip()
    return entry


def case_installed_game(args, scratch):
    # A space in the prefix catches a launcher or desktop entry that splits paths.
    prefix = os.path.join(scratch, "install prefix")
    done = subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", prefix],
                          capture_output=True, timeout=60)
    check(done.returncode == 0, f"cmake --install failed: {done.stderr.decode(errors='replace')}")

    launcher = os.path.join(prefix, "games", "balloons")
    check(os.access(launcher, os.X_OK), "no executable launcher games/balloons")
    # The launcher passes its arguments on to the game.
    done = subprocess.run([launcher, "--version"], capture_output=True, timeout=10)
    check(done.returncode == 0 and done.stdout.startswith(b"balloons "),
          f"the launcher's --version gave status {done.returncode}, {done.stdout!r}")
    entry = desktop_entry(os.path.join(prefix, "share", "applications", "balloons.desktop"))
    for key, value in {"Type": "Application", "Name": "Balloons", "Icon": "balloons",
                       "Terminal": "false"}.items():
        check(entry.get(key) == value, f"desktop entry has {key}={entry.get(key)}")
    check("Game" in entry.get("Categories", "").split(";"), "desktop entry is not in Game")
    command = shlex.split(entry["Exec"])
    check(command == [launcher], f"desktop entry runs {command}, not the launcher")
    icon = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", "balloons.svg")
    check(ElementTree.parse(icon).getroot().tag == "{http://www.w3.org/2000/svg}svg",
          "the icon is not an SVG picture")

    # A package build stages the files under DESTDIR: the entry still names the launcher
    # at its final place.
    staging = os.path.join(scratch, "staging")
    done = subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", "/usr"],
                          env=dict(os.environ, DESTDIR=staging), capture_output=True, timeout=60)
    check(done.returncode == 0, f"staged install failed: {done.stderr.decode(errors='replace')}")
    staged = desktop_entry(os.path.join(staging, "usr", "share", "applications",
                                        "balloons.desktop"))
    check(shlex.split(staged["Exec"]) == ["/usr/games/balloons"],
          f"staged desktop entry runs {staged['Exec']}")
    check(os.access(os.path.join(staging, "usr", "games", "balloons"), os.X_OK),
          "no launcher in the staging root")

    # Started as the menu starts it: from a folder without the pictures.
    with Display() as display, Game(display.env, command, scratch) as game:
        window = wait_for_window(display, game)
        check(display.title(window) == TITLE, f"title is {display.title(window)!r}")
        display.focus(window)
        wait_for_race_time(display, window, game, 0)
        display.keys("key", "Escape")
        status = game.wait(5)
        check(status == 0,
              f"the installed game ended with status {status}: {game.error_output()!r}")


CASES = {
    "window_shows_race": case_window_shows_race,
    "arrow_keys_steer": case_arrow_keys_steer,
    "escape_ends_close_request_does_not": case_escape_ends_close_request_does_not,
    "failed_start_up_leaves_no_window": case_failed_start_up_leaves_no_window,
    "installed_game": case_installed_game,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--game")
    parser.add_argument("--pictures")
    parser.add_argument("--picture-files", nargs="+", required=True)
    parser.add_argument("--close-request")
    parser.add_argument("--build-dir")
    parser.add_argument("--cmake", default="cmake")
    return run_case(CASES, parser.parse_args())


def run_case(cases, args):
    """Runs one case in a scratch folder of its own; 0 when it passed, 1 when it failed."""
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="balloons-e2e-") as scratch:
        try:
            for tool, package in (("xdotool", "xdotool"), ("xwininfo", "x11-utils"),
                                  ("xwd", "x11-apps")):
                need_tool(tool, package)
            cases[args.case](args, scratch)
        except Failure as failure:
            print(f"FAILED {args.case}: {failure}", file=sys.stderr)
            return 1
    print(f"passed {args.case} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
