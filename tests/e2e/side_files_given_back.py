#!/usr/bin/env python3
r"""The embedded database's side files given back, on the real program run by an ordinary user ("nobody"):
the shop's KZ4.db-wal and KZ4.db-shm left by another user (root), read-only to everyone. The clerk signs in
and a save is refused in words ("The database cannot be written (it is read-only). ..."), the typed row
left on the screen and nothing saved; an administrator gives the side files back (the clerk's, 0600), and
the next F6 of the same row saves it, without a restart.

    side_files_given_back.py --program build/src/app/discovane [--keep]

Skipped (77) where Xvfb or xdotool is missing, and where the run is not root's (it needs root to leave
another user's files beside the clerk's shop and to give them back).
"""

import argparse
import contextlib
import os
import pwd
import shutil
import sqlite3
import sys
import tempfile
import time

from e2e import PROGRAM_TITLE, SKIP, Display, Failure, Session, first_start, sign_in

SIDE_FILES = ("KZ4.db-wal", "KZ4.db-shm")
NEW_ROW = [("MR", "MARATHI", "M")]


def give(path, user):
    """The path and everything in it made the user's (the virtual display's own files aside)."""
    os.chown(path, user.pw_uid, user.pw_gid)
    for folder, dirs, files in os.walk(path):
        for name in dirs + files:
            if not name.startswith(("Xvfb_", "xvfb.")):
                os.lchown(os.path.join(folder, name), user.pw_uid, user.pw_gid)


def leave_foreign_side_files(s):
    """Root opens the shop's database and leaves its side files behind as they stand while it is open:
    root's, read-only to everyone."""
    database = s.db.path
    with contextlib.closing(sqlite3.connect(database, timeout=10)) as db:
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
        db.execute("SELECT COUNT(*) FROM sqlite_master").fetchall()
        for side in SIDE_FILES:
            shutil.copyfile(os.path.join(s.folder, side), os.path.join(s.folder, side + ".left"))
    for side in SIDE_FILES:
        path = os.path.join(s.folder, side)
        if os.path.exists(path):
            os.remove(path)
        os.rename(path + ".left", path)
        os.chown(path, 0, 0)
        os.chmod(path, 0o444)


def new_language_saved_by_f6(s):
    """Masters, Language, F4: the row MR / MARATHI / M typed, then F6."""
    s.keys("alt+m", "l", "Return")
    s.wait_main_title(r"\[Languages \. \. \.\]$")
    s.keys("F4")
    s.type("MR")
    s.keys("Tab")
    s.type("MARATHI")
    s.keys("Tab")
    s.type("m")
    s.keys("Tab", "F6")


def languages(s):
    return s.rows("SELECT FLANGCODE, FLANGDESC, FPREFIX FROM MASLANG WHERE FLANGCODE = 'MR'")


def run(s, clerk):
    give(s.folder, clerk)
    first_start(s)  # as the clerk: the shop's database and its files are the clerk's
    s.kill()
    leave_foreign_side_files(s)
    sign_in(s)
    new_language_saved_by_f6(s)
    s.answer_box("Return")  # "The database cannot be written (it is read-only). ..."
    s.focus_main()
    for side in SIDE_FILES:
        path = os.path.join(s.folder, side)
        if os.stat(path).st_uid != 0 or os.stat(path).st_mode & 0o777 != 0o444:
            raise Failure(f"{side} was changed by the refused save")
    if languages(s):
        raise Failure("the refused save saved the row")
    # The administrator gives the side files back.
    for side in SIDE_FILES:
        path = os.path.join(s.folder, side)
        os.chown(path, clerk.pw_uid, clerk.pw_gid)
        os.chmod(path, 0o600)
    s.keys("F6")
    s.poll(lambda: languages(s) == NEW_ROW or s.visible(PROGRAM_TITLE) - s.seen,
           "the row saved by the next F6")
    if languages(s) != NEW_ROW:
        raise Failure("the next F6 after the side files were given back was refused again")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the program folder")
    args = parser.parse_args()

    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if os.geteuid() != 0:
        print("SKIP: needs root, to leave another user's side files beside the clerk's shop")
        return SKIP
    clerk = pwd.getpwnam("nobody")

    folder = tempfile.mkdtemp(prefix="kz4-side-files-")
    display = Display(folder)
    session = None
    started = time.monotonic()
    try:
        session = Session(os.path.abspath(args.program), "sqlite", display, folder, user=clerk)
        run(session, clerk)
        print(f"PASS the next F6 saved once the side files were given back ({time.monotonic() - started:.1f} s)")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        if session is not None:
            print(f"windows on the screen: {session.window_titles()}")
            session.kill()
            with open(session.log, errors="replace") as output:
                print("---- program output\n" + output.read()[-3000:])
        return 1
    finally:
        if session is not None:
            session.kill()
        display.stop()
        if args.keep:
            print(f"program folder kept: {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
