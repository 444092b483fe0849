#!/usr/bin/env python3
r"""End-to-end: a new embedded shop started twice at once, as a double double-click starts it. On a fresh
program folder (its settings file naming the embedded database, no KZ4.db yet) two processes of the real
program start together, the second a random moment after the first (0 to 400 ms, as a hand clicks). One of
them makes the shop: it asks for the administrator's password, builds, says "Database modified
successfully. Restart the Application" and starts again at the sign-in. The other says that the shop is
being set up on this computer and to start again (read through its box's Ctrl+C) and ends with exit status
1, having written nothing. The shop is then whole: one control row with the program's version, one ADMIN,
every table. Round after round on a fresh folder each time (--rounds, 12 by default).

    new_shop_twice.py --program build/src/app/discovane [--rounds N] [--keep]

Skipped (77) as e2e.py is skipped.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from e2e import PASSWORD, PROGRAM_TITLE, SKIP, Display, Failure, Session, clipboard

BEING_SET_UP = "The shop is being set up on this computer. Start the program again in a moment."
RESTART = "Database modified successfully. Restart the Application"


def windows_of(s, pid):
    """The program's visible windows of one process, by its id."""
    found = s.xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", PROGRAM_TITLE, check=False)
    return set(found.split())


def words_of(s, window):
    """A message box's words, as its Ctrl+C copies them; "" for a window that copies nothing, None for one
    that has gone."""
    before = clipboard(s.env)
    try:
        s.focus(window)
    except Failure:
        return None  # gone meanwhile
    s.keys("ctrl+c")
    end = time.monotonic() + 2
    while time.monotonic() < end:
        now = clipboard(s.env)
        if now and now != before:
            return now
        time.sleep(0.1)
    return "" if window in s.visible(PROGRAM_TITLE) else None


def answer_and_wait(s, process, box):
    """Enter on the box, focused again each time (the other start's dialog may take the focus meanwhile),
    until the process ends; its exit code, or None where it does not end within 20 seconds."""
    end = time.monotonic() + 20
    while time.monotonic() < end:
        try:
            s.focus(box)
            s.keys("Return")
        except Failure:
            pass  # the box has gone
        try:
            return process.wait(2)
        except subprocess.TimeoutExpired:
            pass
    return None


def one_round(program, folder, round_number, display):
    s = Session(program, "sqlite", display, folder)
    delay = random.uniform(0, 0.4)
    with open(s.log, "ab") as log:
        first = subprocess.Popen([s.program], cwd=s.cwd, env=s.env, stdout=log, stderr=subprocess.STDOUT)
        time.sleep(delay)
        second = subprocess.Popen([s.program], cwd=s.cwd, env=s.env, stdout=log, stderr=subprocess.STDOUT)
    processes = [first, second]
    try:
        # Each process shows its splash, then its dialog: the password's or the message's.
        splashes = {}
        for p in processes:
            splashes[p.pid] = s.poll(lambda p=p: windows_of(s, p.pid), f"the splash of process {p.pid}")
        # Both dialogs are waited for before any key is typed: a box that opens takes the focus, and would
        # take keys typed into the other's dialog.
        def dialogs():
            found = {}
            for p in processes:
                if p.poll() is not None:
                    raise Failure(f"round {round_number}: process {p.pid} ended ({p.returncode}) without a dialog")
                mine = windows_of(s, p.pid) - splashes[p.pid]
                if not mine:
                    return None
                found[p] = sorted(mine)[0]
            return found
        told = builder = password_dialog = None
        end = time.monotonic() + 60
        while told is None or builder is None:
            if time.monotonic() > end:
                raise Failure(f"round {round_number}: not one start told to wait and one building within a minute")
            found = s.poll(dialogs, "a dialog of each start")
            told = builder = None
            for p, window in found.items():
                words = words_of(s, window)
                if words and BEING_SET_UP in words:
                    told, told_box = p, window
                elif words:
                    raise Failure(f"round {round_number}: a message where none was due: {words!r}")
                elif words == "":
                    builder, password_dialog = p, window
        code = answer_and_wait(s, told, told_box)
        if code is None:
            raise Failure(f"round {round_number}: the start told to wait did not end")
        if code != 1:
            raise Failure(f"round {round_number}: the start told to wait ended with {code}")
        s.focus(password_dialog)
        s.type_password(PASSWORD)
        s.keys("Tab")
        s.type_password(PASSWORD)
        s.keys("Return")
        if told is builder:
            raise Failure(f"round {round_number}: one process both built and was told to wait")
        # The builder's message (its window of progress standing meanwhile), then its restart at the sign-in.
        s.process = builder
        s.wait_gone(password_dialog)

        def builders_message():
            for window in sorted(windows_of(s, builder.pid) - splashes[builder.pid]):
                words = words_of(s, window)
                if words:
                    return words
            return None
        words = s.poll(builders_message, "the builder's message")
        if RESTART not in words:
            raise Failure(f"round {round_number}: the builder said {words!r}")
        s.keys("Return")
        s.wait_restart()
        s.wait_window(r"^Sign Up")
        rows = s.rows("SELECT FVERSION FROM CONTROL")
        if len(rows) != 1 or not rows[0][0]:
            raise Failure(f"round {round_number}: the control rows after the build: {rows}")
        if s.rows("SELECT FUSERNAME FROM MASUSER") != [("ADMIN",)]:
            raise Failure(f"round {round_number}: the users after the build: {s.rows('SELECT FUSERNAME FROM MASUSER')}")
        if not s.rows("SELECT name FROM sqlite_master WHERE name = 'CIRCULATE'"):
            raise Failure(f"round {round_number}: the shop's tables were not made")
        which = "the second" if told is second else "the first"
        print(f"round {round_number}: starts {delay * 1000:.0f} ms apart, {which} told to wait", flush=True)
    finally:
        s.kill()
        for p in processes:
            if p.poll() is None:
                p.kill()
                p.wait(10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--rounds", type=int, default=12)
    parser.add_argument("--keep", action="store_true", help="keep the last round's program folder")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    base = tempfile.mkdtemp(prefix="kz4-new-shop-twice-")
    display = Display(base)
    folder = None
    try:
        for round_number in range(1, args.rounds + 1):
            folder = tempfile.mkdtemp(prefix=f"round{round_number}-", dir=base)
            one_round(os.path.abspath(args.program), folder, round_number, display)
        print(f"All {args.rounds} rounds passed")
        return 0
    except Failure as failure:
        print(f"FAIL {failure}")
        if folder and os.path.exists(os.path.join(folder, "program.log")):
            with open(os.path.join(folder, "program.log"), errors="replace") as log:
                print("---- program output\n" + log.read()[-4000:])
        return 1
    finally:
        display.stop()
        if args.keep:
            print(f"program folders kept: {base}")
        else:
            shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
