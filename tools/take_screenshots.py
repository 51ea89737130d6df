#!/usr/bin/env python3
"""Takes the two screenshots in docs/: a few seconds into a race, and the victory screen.

Runs the built game in a real window on a private X server (Xvfb), and wins the race by
steering the player's balloon towards the row where the wind gauge at the left edge is
longest, keeping clear of the balloons ahead, which push it back while they touch.  A race
takes a few minutes.  Needs python3, xvfb, xdotool, x11-apps (xwd) and netpbm.

    tools/take_screenshots.py build/release/game docs

A game folder holding balloons.exe, the Windows build, is played under Wine instead, and the
screenshots are named windows-race.png and windows-victory.png; Wine needs no other setup
than its own (WINEPREFIX, if a prefix of its own is wanted).
"""
import math
import os
import re
import subprocess
import sys
import time

WIDTH, HEIGHT = 800, 600
PLAYER_ROPE_COLUMN = 180  # the player's balloon stands at column 100; its rope hangs at +80
BALLOON_MIDDLE = 85       # the gauge row r shows the wind of a balloon whose top is r - 85
PLAQUE = (250, 243, 222)  # the trophy's plaque, as make_pictures paints it


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw).stdout


def grab(window):
    """The window as an xwd dump: a function giving the (r, g, b) of a pixel, the dump, and
    where its pixels start (4 bytes each, a row after another)."""
    dump = run("xwd", "-silent", "-id", window)
    field = lambda i: int.from_bytes(dump[4 * i:4 * i + 4], "big")
    header, bits_per_pixel, bytes_per_line = field(0), field(11), field(12)
    colours, byte_order = field(19), field(7)
    start = header + 12 * colours
    step = bits_per_pixel // 8

    def pixel(x, y):
        at = start + y * bytes_per_line + x * step
        if byte_order == 0:  # least significant byte first: blue, green, red
            return dump[at + 2], dump[at + 1], dump[at]
        return dump[at + step - 3], dump[at + step - 2], dump[at + step - 1]

    return pixel, dump, start


def save_png(pixel, path):
    """Writes the window as PNG.  The pixels are converted here, since xwdtopnm reads the
    colour map of a DirectColor window instead of its pixels."""
    rows = bytearray(b"P6 %d %d 255\n" % (WIDTH, HEIGHT))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            rows.extend(pixel(x, y))
    with open(path, "wb") as out:
        out.write(subprocess.run(["pnmtopng"], input=bytes(rows), check=True,
                                 capture_output=True).stdout)


def gauge_lengths(pixel):
    """Length of the wind-gauge line on every second row, counted from column 0: the gauge
    brightens its row against the undrawn row below it."""
    lengths = []
    for r in range(0, HEIGHT - 1, 2):
        n = 0
        while n < 34 and sum(pixel(n, r)) - sum(pixel(n, r + 1)) > 24:
            n += 1
        lengths.append(n)
    return lengths


def player_top(pixel):
    """The player's balloon's top row, from the fresh (pure black) top of its rope."""
    for y in range(0, HEIGHT):
        if pixel(PLAYER_ROPE_COLUMN, y) == (0, 0, 0):
            return y - 171
    return None


def wind_phase(lengths, near=None):
    """The gauge shows 32 |sin(p + r / 100)| on row r; balloons crossing the left edge spoil
    some rows, so the phase p is fitted to all of them with a bounded error.  The phase
    moves slowly with the distance travelled, so a search near the last one is enough."""
    def misfit(phase):
        return sum(min(abs(n - 1 - 32 * abs(math.sin(phase + 2 * i / 100))), 6)
                   for i, n in enumerate(lengths))
    if near is None:
        candidates = [k / 100 for k in range(315)]
    else:
        candidates = [near + k / 100 for k in range(-8, 9)]
    return min(candidates, key=misfit) % math.pi


def other_balloons(dump, header):
    """Screen (left, top) of the other balloons in view, found by the fresh black tops of
    their ropes, which hang 80 columns right of the balloon's left edge."""
    ropes = {}
    for match in re.finditer(b"\x00\x00\x00", dump[header:]):
        at = match.start()
        if at % 4 != 0:
            continue
        y, x = divmod(at // 4, WIDTH)
        if y < 10 or abs(x - PLAYER_ROPE_COLUMN) <= 2:
            continue
        key = (x + 2) // 5
        ropes[key] = min(ropes.get(key, (HEIGHT, x)), (y, x))
    return [(x - 80, y - 171) for y, x in ropes.values()]


def low_balloons(pixel, top):
    """Balloons hanging so low that their ropes are below the window: whatever is not grass
    in the bottom rows.  Their height is not known; they are taken to be at 470."""
    found, run_start = [], None
    for x in range(WIDTH + 1):
        r, g, b = pixel(x, HEIGHT - 3) if x < WIDTH else (0, 255, 0)
        grass = g > r + 25 and g > b + 50
        if not grass and run_start is None:
            run_start = x
        elif grass and run_start is not None:
            middle = (run_start + x) // 2
            mine = top > 380 and abs(middle - PLAYER_ROPE_COLUMN) < 40
            if x - run_start >= 8 and not mine:
                found.append((middle - 80, 470))
            run_start = None
    return found


def choose_top(phase, top, others):
    """The balloon top to head for: strong wind, away from the balloons ahead, which would
    push the player back while they touch."""
    def score(y):
        wind = abs(math.sin(phase + (y + BALLOON_MIDDLE) / 100))
        blocked = any(-60 <= left <= 480 and abs(y - other) < 185 for left, other in others)
        return wind - (1.0 if blocked else 0) - abs(y - top) / 3000
    return max(range(-99, 502, 3), key=score)


def main():
    game_dir, docs_dir = sys.argv[1], sys.argv[2]
    on_windows = os.path.exists(os.path.join(game_dir, "balloons.exe"))
    command = ["wine", "balloons.exe"] if on_windows else ["./balloons"]
    names = "windows-" if on_windows else ""
    # A private server on a display number that it picks itself, free of other sessions.
    ready, tell = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(tell), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(tell,))
    os.close(tell)
    display = ":" + os.read(ready, 16).decode().strip()
    print("display", display, flush=True)
    env = dict(os.environ, DISPLAY=display, WINEDEBUG="-all")
    game = None
    try:
        game = subprocess.Popen(command, cwd=game_dir, env=env)
        window = run("xdotool", "search", "--sync", "--onlyvisible", "--name", "balloons",
                     env=env).split()[0].decode()
        run("xdotool", "windowfocus", "--sync", window, env=env)
        os.environ["DISPLAY"] = display
        start = time.time()
        race_shot = False
        held = None
        top, last_top, last_time = 402, 402, time.time()
        phase, steps = 0.0, 0
        while game.poll() is None and time.time() - start < 900:
            pixel, dump, header = grab(window)
            now = time.time()
            if not race_shot and now - start > 4:
                save_png(pixel, os.path.join(docs_dir, names + "race.png"))
                race_shot = True
            if steps % 25 == 0 and \
                    run("xdotool", "getwindowfocus").split()[0].decode() != str(int(window)):
                run("xdotool", "windowfocus", "--sync", window)
            seen = player_top(pixel)
            if seen is not None:
                top = seen
            speed = (top - last_top) / max(now - last_time, 1e-3)  # pixels per second
            last_top, last_time = top, now
            lengths = gauge_lengths(pixel)
            phase = wind_phase(lengths, None if steps % 25 == 0 else phase)
            steps += 1
            target = choose_top(phase, top, other_balloons(dump, header) + low_balloons(pixel, top))
            wanted = max(-350.0, min(350.0, (target - top) * 4.0))
            key = "Down" if speed < wanted - 30 else "Up" if speed > wanted + 30 else None
            if key != held:
                if held:
                    run("xdotool", "keyup", held)
                if key:
                    run("xdotool", "keydown", key)
                held = key
            if player_won(pixel):
                if held:
                    run("xdotool", "keyup", held)
                time.sleep(1.0)
                pixel, dump, header = grab(window)
                save_png(pixel, os.path.join(docs_dir, names + "victory.png"))
                print("won after %.0f s" % (now - start))
                run("xdotool", "key", "space")
                return 0
        print("no win within the time", file=sys.stderr)
        return 1
    finally:
        if game is not None and game.poll() is None:
            game.terminate()
        xvfb.terminate()


def player_won(pixel):
    """The trophy's plaque, plain and light, stands in the middle of the window."""
    return all(pixel(x, 236) == PLAQUE for x in range(344, 456, 8))


if __name__ == "__main__":
    sys.exit(main())
