#!/usr/bin/env python3
"""The Windows game, balloons.exe, run under Wine in a virtual X display (Xvfb) and checked
from outside as a player meets it: its window, its picture at 1 x and 2 x, the keys, the
close request, full screen, the exit status and the report on standard error or in a
message box, and the installer.  All the cases run in one
display and under one Wine server, so that Wine starts its own processes once:

    drive_game_under_wine.py --game balloons.exe --pictures <folder>
                             --picture-files <name>... [--case <name>]...

The Wine prefix is WINEPREFIX's, made beforehand (wineboot -i); Wine is told to leave its
.NET and HTML engines out and to keep its own diagnostics to itself.
"""

import argparse
import ctypes
import getpass
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import drive_game as driver  # noqa: E402
from drive_game import Failure, check, poll  # noqa: E402

# Room for a window of twice the screen's size.
driver.DESKTOP_WIDTH, driver.DESKTOP_HEIGHT = 1760, 1320
WIDTH, HEIGHT = driver.WIDTH, driver.HEIGHT

# What Wine itself writes to standard error in a display without a window manager.
WINE_NOISE = re.compile(rb"^XGetInputFocus returned the focused window of .*\n", re.M)


def wine_environment(display_env):
    return dict(display_env, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")


def report(code, message, step):
    return (f"\nAborting due to runtime error {code} ({message}) at line {step} of "
            f"balloons()\n\n")


class WineGame(driver.Game):
    def __init__(self, env, game, folder):
        super().__init__(wine_environment(env), ["wine", game], folder)

    def report_bytes(self):
        self.stderr.seek(0)
        return WINE_NOISE.sub(b"", self.stderr.read())


def send_close_request(env, window):
    """What a window manager sends when the close box is clicked: WM_DELETE_WINDOW."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 24)]  # the rest of the XEvent union

    connection = x.XOpenDisplay(env["DISPLAY"].encode())
    check(connection, "cannot open the display to send the close request")
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        check(x.XSendEvent(connection, window, 0, 0, ctypes.byref(event)) != 0,
              "the close request could not be sent")
        x.XSync(connection, 0)
    finally:
        x.XCloseDisplay(connection)


def window_size(display, window):
    info = display.window_info(window)
    return int(info["Width"]), int(info["Height"])


def halved(shot):
    """A window of twice the screen's size read back at the screen's size, after checking
    that every screen pixel became a 2 x 2 square of one colour."""
    check((shot.width, shot.height) == (2 * WIDTH, 2 * HEIGHT),
          f"the window is {shot.width} x {shot.height}")
    rgb = bytearray(3 * WIDTH * HEIGHT)
    mixed = 0
    for y in range(HEIGHT):
        for x in range(WIDTH):
            square = {shot.pixel(2 * x + dx, 2 * y + dy) for dx in (0, 1) for dy in (0, 1)}
            mixed += len(square) != 1
            rgb[3 * (y * WIDTH + x):3 * (y * WIDTH + x) + 3] = shot.pixel(2 * x, 2 * y)
    check(mixed == 0, f"{mixed} screen pixels are not whole 2 x 2 squares: the picture is "
          "smoothed or shifted")
    return driver.Image(WIDTH, HEIGHT, bytes(rgb))


# ---- The cases -------------------------------------------------------------------------

def case_window_shows_race(args, display, scratch):
    folder = driver.picture_folder(args, scratch)
    with WineGame(display.env, args.game, folder) as game:
        window = driver.wait_for_window(display, game, timeout=30)
        check(window_size(display, window) == (WIDTH, HEIGHT),
              f"the drawing area is {window_size(display, window)}, not {WIDTH} x {HEIGHT}")
        check(display.title(window) == driver.TITLE, f"title is {display.title(window)!r}")
        info = display.window_info(window)
        corner = (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]))
        centred = ((driver.DESKTOP_WIDTH - WIDTH) // 2, (driver.DESKTOP_HEIGHT - HEIGHT) // 2)
        check(corner == centred, f"window at {corner}, not centred at {centred}")
        shot = driver.wait_for_race_time(display, window, game, 1, timeout=20)
        driver.check_background_faded_in(shot, driver.read_bmp(
            os.path.join(folder, "background.bmp")))
        print(f"status line reads {driver.status_text(shot)!r}")


def case_arrows_and_keypad_steer(args, display, scratch):
    folder = driver.picture_folder(args, scratch)
    balloon = driver.read_bmp(os.path.join(folder, "b0.bmp"))
    with WineGame(display.env, args.game, folder) as game:
        window = driver.wait_for_window(display, game, timeout=30)
        display.focus(window)
        top = driver.player_balloon_top(
            driver.wait_for_race_time(display, window, game, 0, timeout=20), balloon)
        for up, down in (("Up", "Down"), ("KP_8", "KP_2")):
            high = driver.hold_key_until_balloon(
                display, window, balloon, up, lambda t, start=top: t < start - 100,
                f"holding {up} to lift the balloon from row {top}", timeout=10)
            top = driver.hold_key_until_balloon(
                display, window, balloon, down, lambda t, start=high: t > start + 100,
                f"holding {down} to lower the balloon from row {high}", timeout=10)
            print(f"{up} lifted the player's balloon to row {high}, {down} lowered it to {top}")


def case_close_request_goes_on_escape_ends(args, display, scratch):
    folder = driver.picture_folder(args, scratch)
    with WineGame(display.env, args.game, folder) as game:
        window = driver.wait_for_window(display, game, timeout=30)
        display.focus(window)
        before = driver.wait_for_race_time(display, window, game, 0, timeout=20)
        send_close_request(display.env, window)
        for _ in range(2):
            before = driver.wait_for_new_frame(display, window, before)
        check(game.process.poll() is None, "the close request ended the game")
        check(display.game_windows() == [window], "the close request closed the window")
        pressed = time.monotonic()
        display.keys("key", "Escape")
        status = game.wait(10)
        check(status == 0, f"Escape ended the game with status {status}: {game.error_output()!r}")
        print(f"the close request left the race going; Escape ended it with status 0 "
              f"{time.monotonic() - pressed:.2f} s later")


def case_failed_start_up_reports(args, display, scratch):
    cases = [("trophy.bmp", None, 2, "file not found", 35),
             ("b3.bmp", b"This is a plain text file, not a picture.\n", 3, "file I/O error", 30)]
    for name, content, code, message, step in cases:
        folder = driver.picture_folder(args, tempfile.mkdtemp(dir=scratch))
        os.remove(os.path.join(folder, name))
        if content is not None:
            with open(os.path.join(folder, name), "wb") as damaged:
                damaged.write(content)
        with WineGame(display.env, args.game, folder) as game:
            status = game.wait(30)
            written = game.report_bytes()
        check(status == code, f"{name}: exit status {status}, expected {code}")
        want = report(code, message, step).encode()
        check(written == want, f"{name}: standard error held {written!r}, not {want!r}")
        print(f"{name}: status {code} and the report's exact bytes")


def case_report_in_a_box_without_a_console(args, display, scratch):
    """Started as from the desktop, with no standard error and no console to join, the game
    shows its report in a message box once its window has gone, and ends with its code
    when the player closes the box."""
    folder = driver.picture_folder(args, scratch)
    os.remove(os.path.join(folder, "trophy.bmp"))
    game = shutil.copy(args.game, folder)
    started = subprocess.Popen(["wine", "start", "/wait", "/unix", game], cwd=folder,
                               env=wine_environment(display.env), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               preexec_fn=driver.die_with_driver)
    try:
        def box():
            windows = display.game_windows()
            small = [w for w in windows if window_size(display, w) != (WIDTH, HEIGHT)]
            return small if len(windows) == 1 else None
        window = poll(box, 30, "a message box in place of the game's window")[0]
        size = window_size(display, window)
        check(started.poll() is None, "the game ended before its report was read")
        display.focus(window)
        display.keys("key", "Return")
        status = started.wait(20)
    finally:
        if started.poll() is None:
            started.kill()
            started.wait()
    check(status == 2, f"the game ended with status {status} after its box, not 2")
    print(f"the report stood in a box of {size[0]} x {size[1]}; closing it ended the game "
          "with status 2")


def case_twice_the_size_pixel_for_pixel(args, display, scratch):
    folder = driver.picture_folder(args, scratch)
    balloon = driver.read_bmp(os.path.join(folder, "b0.bmp"))
    with WineGame(display.env, args.game, folder) as game:
        window = driver.wait_for_window(display, game, timeout=30)
        display.focus(window)
        driver.wait_for_race_time(display, window, game, 0, timeout=20)
        # At the desktop's corner, so that the whole window is on the desktop to be read.
        display.keys("windowmove", str(window), "0", "0")
        display.keys("windowsize", str(window), str(2 * WIDTH), str(2 * HEIGHT))
        poll(lambda: window_size(display, window) == (2 * WIDTH, 2 * HEIGHT), 10,
             "the window to take twice the screen's size")
        time.sleep(0.2)  # the frame after the new size
        shot = halved(display.screenshot(window))
        check(driver.race_time(shot) is not None,
              f"the status line reads {driver.status_text(shot)!r} at 2 x")
        top = driver.player_balloon_top(shot, balloon)
        print(f"at 1600 x 1200 every pixel is a 2 x 2 square; the status line reads "
              f"{driver.status_text(shot)!r} and the player's balloon stands at row {top}")
        display.keys("key", "Escape")
        check(game.wait(10) == 0, "Escape did not end the game with status 0")


def case_full_screen_and_back(args, display, scratch):
    folder = driver.picture_folder(args, scratch)
    with WineGame(display.env, args.game, folder) as game:
        window = driver.wait_for_window(display, game, timeout=30)
        display.focus(window)
        driver.wait_for_race_time(display, window, game, 0, timeout=20)
        placed = display.window_info(window)
        corner = (placed["Absolute upper-left X"], placed["Absolute upper-left Y"])
        desktop = (driver.DESKTOP_WIDTH, driver.DESKTOP_HEIGHT)
        sizes = []
        for wanted in (desktop, (WIDTH, HEIGHT)):
            display.keys("key", "alt+Return")
            window = poll(lambda w=wanted: next((w2 for w2 in display.game_windows()
                                                 if window_size(display, w2) == w), None),
                          10, f"the window at {wanted[0]} x {wanted[1]}")
            sizes.append(window_size(display, window))
        info = display.window_info(window)
        back = (info["Absolute upper-left X"], info["Absolute upper-left Y"])
        check(back == corner, f"back from full screen at {back}, was at {corner}")
        check(driver.race_time(display.screenshot(window)) is not None,
              "the status line is not shown after full screen and back")
        display.focus(window)
        display.keys("key", "Escape")
        check(game.wait(10) == 0, "Escape did not end the game with status 0")
        print(f"Alt+Enter: {sizes[0][0]} x {sizes[0][1]}, then {sizes[1][0]} x {sizes[1][1]} "
              f"at {back} again")


def run_windows_program(env, command, timeout=60):
    """Runs a program under Wine to its end and gives its exit status.  Its output is not
    read: the processes Wine starts on the way (its desktop's) keep what they inherit open,
    and a pipe to them would never end."""
    done = subprocess.run(["wine", *command], env=wine_environment(env), timeout=timeout,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    return done.returncode


def processes_running(name):
    """The processes whose command line names the program, from /proc."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as line:
                if name.lower().encode() in line.read().lower():
                    found.append(int(pid))
        except OSError:
            pass  # ended meanwhile
    return found


def windows_path_on_disk(env, path):
    done = driver.run(["winepath", "-u", path], wine_environment(env))
    return done.stdout.decode().strip()


def case_installer_installs_starts_uninstalls(args, display, scratch):
    check(args.installer, "no installer given (--installer)")
    env = wine_environment(display.env)
    status = run_windows_program(display.env, [os.path.abspath(args.installer), "/S"])
    check(status == 0, f"the silent install ended with status {status}")
    # The user's own folders, as Wine names its user after the one running it.
    profile = "C:\\users\\" + getpass.getuser()
    programs = windows_path_on_disk(display.env, profile + "\\AppData\\Local\\Programs\\Balloons")
    menu = windows_path_on_disk(display.env, profile + "\\AppData\\Roaming\\Microsoft\\Windows"
                                "\\Start Menu\\Programs\\Balloons")
    installed = sorted(os.listdir(programs)) if os.path.isdir(programs) else []
    wanted = sorted(args.picture_files + ["README.txt", "Uninstall.exe", "balloons.exe"])
    check(installed == wanted, f"installed {installed}, not {wanted}")
    shortcut = os.path.join(menu, "Balloons.lnk")
    check(os.path.isfile(shortcut), f"no Start-menu entry {shortcut}")

    # Started as the Start menu starts it, from a folder without the pictures.
    started = subprocess.Popen(["wine", "start", "/wait", "/unix", shortcut], cwd=scratch,
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               preexec_fn=driver.die_with_driver)
    try:
        window = poll(lambda: display.game_windows(), 30, "the installed game's window")[0]
        display.focus(window)
        poll(lambda: driver.race_time(display.screenshot(window)) is not None, 20,
             "the installed game's status line")
        display.keys("key", "Escape")
        status = started.wait(20)
    finally:
        if started.poll() is None:
            started.kill()
            started.wait()
    check(status == 0, f"the game started from its shortcut ended with status {status}")

    # Windows deletes no program file while its process lingers, and Wine's processes end a
    # little after they have told their parent so.
    poll(lambda: not processes_running("Programs\\Balloons\\balloons.exe"), 10,
         "the game's process to end")
    # The uninstaller hands over to a copy of itself and returns at once.
    status = run_windows_program(display.env, [os.path.join(programs, "Uninstall.exe"), "/S"])
    check(status == 0, f"the silent uninstall ended with status {status}")
    poll(lambda: not os.path.exists(programs) and not os.path.exists(menu), 30,
         "the uninstaller to remove the game and its Start-menu entry")
    print(f"installed {len(installed)} files and the Start-menu entry, started the game from "
          "it, and the uninstaller removed them all")


CASES = {
    "window_shows_race": case_window_shows_race,
    "arrows_and_keypad_steer": case_arrows_and_keypad_steer,
    "close_request_goes_on_escape_ends": case_close_request_goes_on_escape_ends,
    "failed_start_up_reports": case_failed_start_up_reports,
    "report_in_a_box_without_a_console": case_report_in_a_box_without_a_console,
    "twice_the_size_pixel_for_pixel": case_twice_the_size_pixel_for_pixel,
    "full_screen_and_back": case_full_screen_and_back,
    "installer_installs_starts_uninstalls": case_installer_installs_starts_uninstalls,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--picture-files", nargs="+", required=True)
    parser.add_argument("--installer")
    parser.add_argument("--case", action="append", choices=sorted(CASES))
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)  # the games run in folders of their own
    for tool, package in (("wine", "wine"), ("xdotool", "xdotool"), ("xwininfo", "x11-utils"),
                          ("xwd", "x11-apps")):
        driver.need_tool(tool, package)
    failed = []
    desktop = f"{driver.DESKTOP_WIDTH}x{driver.DESKTOP_HEIGHT}x24"
    with driver.Display(screens=(desktop,)) as display:
        wine_env = wine_environment(display.env)
        # One server for every case, kept running between them, and stopped at the end.  A
        # server already running for the prefix goes first: Wine's desktop, which its first
        # window starts, would stay on whatever display that server's first client named.
        subprocess.run(["wineserver", "-k"], env=wine_env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=wine_env)
        subprocess.run(["wineserver", "-p"], env=wine_env, check=True)
        # The server's services, started now so that no case's game inherits them.
        run_windows_program(display.env, ["wineboot"])
        try:
            for name in args.case or CASES:
                started = time.monotonic()
                with tempfile.TemporaryDirectory(prefix="balloons-wine-") as scratch:
                    try:
                        CASES[name](args, display, scratch)
                        print(f"passed {name} in {time.monotonic() - started:.1f} s", flush=True)
                    except Failure as failure:
                        print(f"FAILED {name}: {failure}", file=sys.stderr, flush=True)
                        failed.append(name)
        finally:
            subprocess.run(["wineserver", "-k"], env=wine_env)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
