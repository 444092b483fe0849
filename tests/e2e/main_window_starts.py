#!/usr/bin/env python3
r"""The main window inside the work area at every start, under openbox with a desktop's panel: the program
started again and again, signed in each time, and the main window's frame (title bar included) read each
time, once it stands: it fills the work area, never with its title bar above the screen.

    main_window_starts.py --program build/src/app/discovane [--starts 30] [--keep]

The starts are shared between two desktops a counter has: a screen of 1366x768 whose panel is a dock at the
bottom that reserves its strip (panel.py), and one of 1024x768 whose panel is openbox's own margin at the
top. While the main window comes up, the window manager is held back now and then for a moment (stopped
and let go again), as a machine under load holds it back: the window manager answers late, at a different
moment each start.

Skipped (77) where openbox, Xvfb, xdotool, xprop or xwininfo is missing.
"""

import argparse
import os
import random
import re
import shutil
import signal
import sys
import tempfile
import threading
import time

import desktop
from e2e import MAIN_TITLE, PASSWORD, PROGRAM_TITLE, SKIP, Display, Failure, Session, first_start

# The desktops, each given its share of the starts: the screen's size and what takes its strip.
DESKTOPS = [("1366x768", "dock"), ("1024x768", "margin")]
MARGIN = 30  # openbox's top margin, as high as the dock


def openbox_with_margin(folder):
    """openbox's settings in the run's folder (where WindowManager points it), its top margin kept free as
    a panel's strip."""
    with open("/etc/xdg/openbox/rc.xml") as system:
        settings = system.read()
    settings, count = re.subn(r"<margins>\s*<top>\d+</top>", f"<margins>\n  <top>{MARGIN}</top>", settings)
    if count != 1:
        raise Failure("openbox's settings hold no margins to set")
    config = os.path.join(folder, "wm-home", "config", "openbox")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "rc.xml"), "w") as own:
        own.write(settings)


class HeldBack:
    """While it runs, the window manager is stopped for a few milliseconds now and then and let go again, at
    random moments, as on a machine under load."""

    def __init__(self, manager, seed):
        self.pid = manager.process.pid
        self.random = random.Random(seed)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stopping.is_set():
            os.kill(self.pid, signal.SIGSTOP)
            time.sleep(self.random.uniform(0.005, 0.06))
            os.kill(self.pid, signal.SIGCONT)
            self.stopping.wait(self.random.uniform(0.005, 0.06))

    def stop(self):
        self.stopping.set()
        self.thread.join()
        os.kill(self.pid, signal.SIGCONT)


def placed_at_start(s, manager, number):
    """The program started and signed in as ADMIN, the window manager held back from the sign-in's last key
    until the main window's frame stands still: that frame."""
    s.start()
    s.wait_window(PROGRAM_TITLE)  # the splash
    s.wait_window(r"^Sign Up")
    s.keys("Down", "Return")
    s.type(PASSWORD)
    held = HeldBack(manager, number)
    try:
        s.keys("Return")
        return stands_still(s, s.wait_window(MAIN_TITLE))
    finally:
        held.stop()


def stands_still(s, window):
    """The window's frame once it has stood still for half a second: where the window manager left it."""
    last = [None, 0.0]

    def still():
        now = desktop.frame(s, window)
        if now != last[0]:
            last[:] = [now, time.monotonic()]
        return now if time.monotonic() - last[1] >= 0.5 else None
    return s.poll(still, "the main window's frame to stand still")


def starts_on(program, size, panel_kind, starts, first_number, keep):
    """The starts on one desktop; the frames that lay outside its work area, each with its start."""
    folder = tempfile.mkdtemp(prefix="kz4-starts-")
    display = Display(folder, size)
    manager = panel = session = None
    outside = []
    try:
        if panel_kind == "margin":
            openbox_with_margin(folder)
        manager = desktop.WindowManager("openbox", display, folder)
        if panel_kind == "dock":
            panel = desktop.Panel(display, "bottom")
        session = Session(os.path.abspath(program), "sqlite", display, folder)
        area = session.poll(lambda: reduced_work_area(session, size), "the panel's strip to leave the work area")
        first_start(session)
        session.kill()  # at the sign-in
        for number in range(first_number, first_number + starts):
            placed = placed_at_start(session, manager, number)
            if any(abs(a - b) > 1 for a, b in zip(placed, area)):
                outside.append((number, size, panel_kind, placed, area))
            print(f"start {number}: {size} {panel_kind}, frame {placed}, work area {area}", flush=True)
            session.kill()
        return outside
    finally:
        if session is not None:
            session.kill()
            session.db.close()
        if panel is not None:
            panel.stop()
        if manager is not None:
            manager.stop()
        display.stop()
        if keep:
            print(f"program folder kept: {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


def reduced_work_area(s, size):
    """The work area once the panel's strip has left it; None before."""
    area = desktop.work_area(s)
    return area if area[3] < int(size.split("x")[1]) else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--starts", type=int, default=30, help="how many starts in all")
    parser.add_argument("--keep", action="store_true", help="keep the program folders")
    args = parser.parse_args()

    for tool in ("Xvfb", "xdotool", "xprop", "xwininfo", "openbox"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if not os.path.exists("/etc/xdg/openbox/rc.xml"):
        print("SKIP: openbox's settings (/etc/xdg/openbox/rc.xml) are not installed")
        return SKIP

    started = time.monotonic()
    outside = []
    try:
        done = 0
        for index, (size, panel_kind) in enumerate(DESKTOPS):
            share = (args.starts - done) // (len(DESKTOPS) - index)
            outside += starts_on(args.program, size, panel_kind, share, done + 1, args.keep)
            done += share
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    for number, size, panel_kind, placed, area in outside:
        print(f"FAIL start {number} ({size}, {panel_kind}): the main window's frame {placed} is not the work "
              f"area {area}")
    if outside:
        return 1
    print(f"The main window filled the work area at all {args.starts} starts in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
