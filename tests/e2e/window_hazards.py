#!/usr/bin/env python3
"""The real game in a real X display (Xvfb) when the display lets it down or is used
roughly: the X server killed under the race, the game's connection cut by the server, its
window destroyed by another program, the game started with its standard streams closed, and
full screen switched on and off where no window manager answers.  Each time the game must
end at once with its own one-line report, or give back exactly its picture.  One run of
this script is one test case:

    window_hazards.py <case> --game <executable> --pictures <folder>

Every wait is a bounded poll; the tools and helpers are drive_game.py's.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import drive_game as driver
from drive_game import Failure, check

ROUNDS = 10
# Well under a second from the display's loss to the game's exit.
PROMPT_EXIT = 1.0


def run_folder(args, parent):
    """A folder holding a copy of the pictures the build painted."""
    folder = tempfile.mkdtemp(dir=parent)
    for name in os.listdir(args.pictures):
        if name.endswith(".bmp"):
            shutil.copy(os.path.join(args.pictures, name), folder)
    return folder


def wait_for_race(display, game):
    """The game's window once it shows the race: its status line reads."""
    window = driver.wait_for_window(display, game)
    driver.wait_for_race_time(display, window, game, 0)
    return window


def ends_promptly(game, what, line):
    """Waits for the game to end after `what` happened; it must end within PROMPT_EXIT
    with status 1 and write one line to standard error, matching `line`.  Gives the time
    it took."""
    started = time.monotonic()
    try:
        status = game.process.wait(PROMPT_EXIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the game was still running {PROMPT_EXIT} s after {what}: "
                      f"{game.error_output()!r}")
    took = time.monotonic() - started
    report = game.error_output()
    check(status == 1, f"after {what} the game ended with status {status}: {report!r}")
    check(re.fullmatch(line, report), f"after {what} the game wrote {report!r}")
    return took


def summary(times):
    times = sorted(times)
    return (f"{len(times)} times, median {times[len(times) // 2] * 1000:.0f} ms, "
            f"longest {times[-1] * 1000:.0f} ms")


class DisplayToKill(driver.Display):
    """An Xvfb server to be killed.  One killed outright leaves its lock file and socket
    behind; on a display number far above those that servers asked for the lowest free one
    take, this test can remove them after the kill without racing a server that took the
    number in the meantime."""

    def __enter__(self):
        driver.need_tool("Xvfb", "xvfb")
        for number in range(700 + os.getpid() % 200, 1000):
            if os.path.exists(self.lock_file(number)):
                continue
            self.number = number
            self.env = dict(os.environ, DISPLAY=f":{number}")
            self.env.pop("WAYLAND_DISPLAY", None)
            self.env.pop("SDL_VIDEODRIVER", None)
            self.server = subprocess.Popen(
                ["Xvfb", f":{number}", "-noreset", "-nolisten", "tcp", "-screen", "0",
                 f"{driver.DESKTOP_WIDTH}x{driver.DESKTOP_HEIGHT}x24"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                preexec_fn=driver.die_with_driver)
            if driver.poll(self.serving, 10, f"Xvfb on :{number}") == "serving":
                return self
        raise Failure("no display number free for Xvfb")

    def serving(self):
        if self.server.poll() is not None:
            return "gone"  # the number was taken after all
        done = driver.run(["xwininfo", "-root"], self.env, check_status=False)
        return "serving" if done.returncode == 0 else None

    @staticmethod
    def lock_file(number):
        return f"/tmp/.X{number}-lock"

    def kill(self, way):
        self.server.send_signal(way)

    def __exit__(self, *exc):
        super().__exit__(*exc)
        for leftover in (self.lock_file(self.number), f"/tmp/.X11-unix/X{self.number}"):
            if os.path.exists(leftover):
                os.remove(leftover)


def case_display_server_killed(args, scratch):
    """The X server killed while the game races, again and again, a little later into the
    race each round, so that the kill meets the game at different points of its frame."""
    folder = run_folder(args, scratch)
    lost = r"balloons: lost the connection to the display :\d+\n"
    for way in (signal.SIGKILL, signal.SIGTERM):
        times = []
        for round_number in range(ROUNDS):
            with DisplayToKill() as display, driver.Game(display.env, [args.game],
                                                         folder) as game:
                wait_for_race(display, game)
                time.sleep(0.013 * round_number)
                display.kill(way)
                times.append(ends_promptly(game, f"the X server got {way.name} (round "
                                           f"{round_number + 1})", lost))
        print(f"X server killed with {way.name}: the game ended {summary(times)}")


def case_connection_killed(args, scratch):
    """The X server cuts the game's connection (xkill) and goes on serving others."""
    driver.need_tool("xkill", "x11-utils")
    folder = run_folder(args, scratch)
    times = []
    with driver.Display() as display:
        for round_number in range(ROUNDS // 2):
            with driver.Game(display.env, [args.game], folder) as game:
                window = wait_for_race(display, game)
                driver.run(["xkill", "-id", str(window)], display.env)
                times.append(ends_promptly(game, f"xkill (round {round_number + 1})",
                                           r"balloons: lost the connection to the display "
                                           r":\d+\n"))
            check(display.top_level_windows() == [], "a window was left behind")
    print(f"connection killed by the server: the game ended {summary(times)}")


def case_window_destroyed_from_outside(args, scratch):
    folder = run_folder(args, scratch)
    times = []
    with driver.Display() as display:
        for round_number in range(3):
            with driver.Game(display.env, [args.game], folder) as game:
                window = wait_for_race(display, game)
                display.keys("windowclose", str(window))
                times.append(ends_promptly(game, f"the window was destroyed (round "
                                           f"{round_number + 1})",
                                           r"balloons: the window was destroyed by another "
                                           r"program\n"))
            check(display.top_level_windows() == [], "a window was left behind")
    print(f"window destroyed by another program: the game ended {summary(times)}")


def case_start_up_failure_with_standard_streams_closed(args, scratch):
    """With standard error closed, the display's connection or a picture file would take
    its number, and the failure report would be written into it."""
    folder = run_folder(args, scratch)
    os.remove(os.path.join(folder, "b1.bmp"))
    problems = []
    with driver.Display() as display:
        for closed in ((2,), (0, 1, 2)):
            def close_streams(closed=closed):
                driver.die_with_driver()
                for stream in closed:
                    os.close(stream)
            started = time.monotonic()
            game = subprocess.Popen([args.game], cwd=folder, env=display.env,
                                    preexec_fn=close_streams)
            try:
                status = game.wait(10)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
                status = "still running after 10 s"
            took = time.monotonic() - started
            print(f"descriptors {closed} closed: exit status {status} after {took:.2f} s")
            if status != 2:
                problems.append(f"descriptors {closed} closed: exit status {status}, not 2")
            if display.top_level_windows():
                problems.append(f"descriptors {closed} closed: a window was left behind")
    check(not problems, "\n".join(problems))


# ---- Full screen and back --------------------------------------------------------------
# Where no window manager answers, the first Alt+Enter must cover the screen with the frame
# scaled, pixel for pixel, and the second give back the window exactly.

def root_screenshot(display):
    dump = driver.run(["xwd", "-silent", "-root"], display.env)
    return driver.read_xwd(dump.stdout)


def crop(shot, x, y, width, height):
    rows = [shot.rgb[3 * ((y + row) * shot.width + x):3 * ((y + row) * shot.width + x + width)]
            for row in range(height)]
    return driver.Image(width, height, b"".join(rows))


def outside(shot, x, y, width, height):
    """Every pixel of the screen but the window's, as one byte string."""
    pixels = bytearray(shot.rgb)
    for row in reversed(range(y, y + height)):
        pixels[3 * (row * shot.width + x):3 * (row * shot.width + x + width)] = b""
    return bytes(pixels)


def frozen_screenshot(display, game):
    """The whole X screen while the game stands still, so that the picture is one frame."""
    game.process.send_signal(signal.SIGSTOP)
    try:
        return root_screenshot(display)
    finally:
        game.process.send_signal(signal.SIGCONT)


def window_rectangle(display, window):
    info = display.window_info(window)
    return tuple(int(info[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y",
                                            "Width", "Height"))


def shown_as_drawn(shot, rectangle, balloon, when):
    """The window's part of the screen is the game's frame pixel for pixel: its status line
    reads, in whole glyphs at their places, and the player's balloon is its picture's own
    pixels at its column.  A frame drawn at another scale into the window has neither."""
    frame = crop(shot, *rectangle)
    text = driver.status_text(frame)
    check(driver.race_time(frame) is not None,
          f"{when}, the window's status line reads {text!r}, not {driver.STATUS_PREFIX!r}...")
    driver.player_balloon_top(frame, balloon)


def wait_for_frames(display, window, count=2):
    """A key sent before this returns has been taken by the game: it takes its events
    between one frame and the next."""
    shot = display.screenshot(window)
    for _ in range(count):
        shot = driver.wait_for_new_frame(display, window, shot)


def case_full_screen_and_back_without_window_manager(args, scratch):
    folder = run_folder(args, scratch)
    balloon = driver.read_bmp(os.path.join(folder, "b0.bmp"))
    with driver.Display() as display, driver.Game(display.env, [args.game], folder) as game:
        window = wait_for_race(display, game)
        display.focus(window)
        rectangle = window_rectangle(display, window)
        before = frozen_screenshot(display, game)
        shown_as_drawn(before, rectangle, balloon, "before Alt+Enter")
        display.keys("key", "alt+Return")
        wait_for_frames(display, window)
        full = (0, 0, driver.DESKTOP_WIDTH, driver.DESKTOP_HEIGHT)
        check(window_rectangle(display, window) == full,
              f"after the first Alt+Enter the window is at {window_rectangle(display, window)}, "
              f"not over the whole screen {full}")
        frame = driver.frame_scaled_into(frozen_screenshot(display, game))
        shown_as_drawn(frame, (0, 0, driver.WIDTH, driver.HEIGHT), balloon,
                       "after the first Alt+Enter")
        display.keys("key", "alt+Return")
        wait_for_frames(display, window)
        check(game.process.poll() is None, "the game ended")
        check(window_rectangle(display, window) == rectangle,
              f"the window moved or changed size: {window_rectangle(display, window)}, was "
              f"{rectangle}")
        after = frozen_screenshot(display, game)
        shown_as_drawn(after, rectangle, balloon, "after Alt+Enter twice")
        check(outside(after, *rectangle) == outside(before, *rectangle),
              "the screen around the window changed")
        display.keys("key", "Escape")
        status = game.wait(5)
        check(status == 0, f"Escape ended the game with {status}: {game.error_output()!r}")
    print(f"full screen showed the frame scaled pixel for pixel; back in the window at "
          f"{rectangle} it shows the frame as drawn")


CASES = {
    "display_server_killed": case_display_server_killed,
    "connection_killed": case_connection_killed,
    "window_destroyed_from_outside": case_window_destroyed_from_outside,
    "start_up_failure_with_standard_streams_closed":
        case_start_up_failure_with_standard_streams_closed,
    "full_screen_and_back_without_window_manager":
        case_full_screen_and_back_without_window_manager,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--game", required=True)
    parser.add_argument("--pictures", required=True)
    return driver.run_case(CASES, parser.parse_args())


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
