#!/usr/bin/env python3
r"""End-to-end tests of the real program: the built executable on a fresh program folder under its own
virtual display (Xvfb), driven by keys (xdotool) through its real dialogs, checked through the database,
the files and the windows on the screen.

    e2e.py --program build/src/app/discovane --backend sqlite|postgres [--keep]

PostgreSQL uses the test server named by KZ4_TEST_PG_SERVER and KZ4_TEST_PG_PASSWORD (scripts/test starts
it) and the database "KZ4" on it; without them the run is skipped (exit code 77, as without Xvfb or
xdotool).

Adding a scenario (one for each screen an issue builds):
  1. Write `def scenario_<name>(s):` below. It starts with the main window focused and no dialog open and
     must end the same way. Drive with s.keys("ctrl+m", "F4"), s.type("TEXT"); wait for a dialog with
     s.wait_window(r"^Title$") (a window that was not on the screen before), then s.focus(it) before
     keys go to it, s.wait_gone(it) after; s.focus_main() once a dialog has closed. A child window opened
     from the menu shows in the main window's title: s.wait_main_title(r"\[Caption \. \. \.\]$"). Check
     rows with s.rows("SELECT ...") (the same SQL on both backends) and s.poll(lambda: ..., "what") for
     anything that takes time; never sleep for a fixed time.
  2. Put the rows it needs into SEED (they are inserted before the signed-in session starts), or make them
     through the windows in the scenario itself.
  3. Append it to SCENARIOS; they run in order in one signed-in session of the program.
Message boxes carry the program's title "Discovane . . ." (PROGRAM_TITLE); their text cannot be read
from outside, so a scenario checks what the answer to a box does.
"""

import argparse
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SKIP = 77
PROGRAM_TITLE = r"^Discovane \. \. \.$"
MAIN_TITLE = r"^Discovane, "
PASSWORD = "secret1"
TIMEOUT = 20  # seconds any one step may take before the scenario fails


class Failure(Exception):
    pass


# ---- the virtual display and the program


class Display:
    """An Xvfb server on a display number of its own choosing."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Session:
    """One program folder on one display, and the program started in it."""

    def __init__(self, program, backend, display, folder):
        self.backend = backend
        self.folder = folder
        self.display = display
        self.process = None
        self.main = None
        self.seen = set()  # every window id waited for so far
        shutil.copy2(program, os.path.join(folder, "discovane"))
        self.env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="xdg-", dir=folder))
        self.db = Sqlite(folder) if backend == "sqlite" else Postgres()
        with open(os.path.join(folder, "Quellbar.INI"), "w", newline="") as ini:
            ini.write("[APATH]\r\n" + "".join(f"{k}={v}\r\n" for k, v in self.db.settings().items()))

    # -- the program

    def start(self):
        self.seen = set()  # a new program may be given the window ids of the one before
        with open(os.path.join(self.folder, "program.log"), "ab") as log:
            self.process = subprocess.Popen([os.path.join(self.folder, "discovane")], cwd=self.folder,
                                            env=self.env, stdout=log, stderr=subprocess.STDOUT)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, code=0):
        try:
            result = self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        if result != code:
            raise Failure(f"the program ended with {result}, not {code}")

    def kill(self):
        if self.running():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait(10)

    # -- windows and keys

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=15)
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def visible(self, title):
        return set(self.xdotool("search", "--onlyvisible", "--name", title, check=False).split())

    def wait_window(self, title):
        """A window with a matching title that was not waited for before."""
        found = self.poll(lambda: self.visible(title) - self.seen, f"a window titled {title}")
        window = sorted(found)[0]
        self.seen.add(window)
        return window

    def wait_gone(self, window, title=r"."):
        self.poll(lambda: window not in self.visible(title), f"window {window} to close")

    def expect_no_window(self, title, seconds):
        """For the given time no new window with the title comes up and the program keeps running."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.visible(title) - self.seen:
                raise Failure(f"an unexpected window titled {title} came up")
            if not self.running():
                raise Failure("the program ended")
            time.sleep(0.05)

    def window_titles(self):
        ids = self.xdotool("search", "--onlyvisible", "--name", ".", check=False).split()
        return [self.xdotool("getwindowname", w, check=False).strip() for w in ids]

    def wait_main_title(self, pattern):
        """A maximised child window shows its caption in the main window's, e.g. "[Media Details . . .]"."""
        self.poll(lambda: re.search(pattern, self.xdotool("getwindowname", self.main).strip()),
                  f"the main window's title to match {pattern}")

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def focus_main(self):
        self.focus(self.main)

    def keys(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def answer_box(self, *keys):
        """Waits for a message box, answers it with the keys and waits until it has closed."""
        box = self.wait_window(PROGRAM_TITLE)
        self.focus(box)
        self.keys(*keys)
        self.wait_gone(box)

    # -- checks

    def poll(self, condition, what, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if self.process is not None and self.process.poll() is not None and what != "program end":
                raise Failure(f"the program ended while waiting for {what}")
            if time.monotonic() > end:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.05)

    def rows(self, sql):
        return self.db.rows(sql)

    def file(self, name):
        return os.path.join(self.folder, name)


# ---- the two backends: the settings file's lines and reading rows with the same SQL


class Sqlite:
    def __init__(self, folder):
        self.path = os.path.join(folder, "KZ4.db")

    def settings(self):
        return {"DBASEPATH": "ACCESS"}

    def rows(self, sql, params=()):
        if not os.path.exists(self.path):
            return []
        with sqlite3.connect(f"file:{self.path}?mode=ro", uri=True, timeout=10) as db:
            return [tuple("" if v is None else str(v) for v in row) for row in db.execute(sql, params)]

    def execute(self, sql):
        with sqlite3.connect(self.path, timeout=10) as db:
            db.execute(sql)


class Postgres:
    def __init__(self):
        self.server = os.environ["KZ4_TEST_PG_SERVER"]
        self.host, _, self.port = self.server.partition(":")
        self.env = dict(os.environ, PGPASSWORD=os.environ["KZ4_TEST_PG_PASSWORD"])
        self.psql("postgres", 'DROP DATABASE IF EXISTS "KZ4" WITH (FORCE)')
        self.psql("postgres", 'CREATE DATABASE "KZ4"')

    def settings(self):
        return {"DBASEPATH": "SQLSRVR", "SERVERNAME": self.server, "PASSWORD": os.environ["KZ4_TEST_PG_PASSWORD"]}

    def psql(self, database, sql):
        result = subprocess.run(
            ["psql", "-X", "-q", "-A", "-t", "-F", "\x1f", "-v", "ON_ERROR_STOP=1", "-h", self.host, "-p",
             self.port or "5432", "-U", "SA", "-d", database, "-c", sql],
            env=self.env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise Failure(f"psql: {result.stderr.strip()}")
        return result.stdout

    def rows(self, sql):
        return [tuple(line.split("\x1f")) for line in self.psql("KZ4", sql).splitlines() if line]

    def execute(self, sql):
        self.psql("KZ4", sql)


def number(text):
    return float(text) if text else 0.0


# ---- scenarios

# Rows the scenarios need, inserted after the first start has built the database.
SEED = [
    "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')",
    "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'VCD', 'V')",
    "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('AC', 'ACTION')",
    "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('HI', 'HINDI', 'H')",
    "INSERT INTO MASPREFIX (FCATCODE, FCATPREFIX, FPREFIX, FLASTNO) VALUES ('D', 'D', 'H', 11)",
    "INSERT INTO MASEMP (FEMPCODE, FEMPNAME, FDESGCODE) VALUES ('E1', 'RAVI', 'CLERK')",
    # A member who still owes 30 of a charge of 50 from a return.
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0301', 'BALA')",
    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, "
    "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) "
    "VALUES ('00900', '2024-03-01', 'D0301', '0301', 'V', 'M301', 50, 50, 0, 20, 30, 'D', 'ADMIN')",
]


def first_start(s):
    """A new embedded or server database: the builder asks for the administrator's password (typed twice)
    and ends the program after "Database modified successfully. Restart the Application"."""
    s.start()
    s.wait_window(PROGRAM_TITLE)  # the splash
    dialog = s.wait_window(PROGRAM_TITLE)  # the administrator's password
    s.focus(dialog)
    s.type(PASSWORD)
    s.keys("Tab")
    s.type(PASSWORD)
    s.keys("Return")
    s.wait_gone(dialog)
    s.answer_box("Return")  # "Database modified successfully. Restart the Application"
    s.wait_exit(0)
    users = s.rows("SELECT FUSERNAME FROM MASUSER")
    if users != [("ADMIN",)]:
        raise Failure(f"users after the first start: {users}")
    if not s.rows("SELECT FVERSION FROM CONTROL WHERE FVERSION IS NOT NULL AND FVERSION <> ''"):
        raise Failure("the control row carries no version after the build")


def sign_in(s):
    s.start()
    s.wait_window(PROGRAM_TITLE)  # the splash
    dialog = s.wait_window(r"^Sign Up")
    s.focus(dialog)
    s.keys("Down", "Return")  # the first user, ADMIN; Enter moves to the password
    s.type(PASSWORD)
    s.keys("Return")
    s.main = s.wait_window(MAIN_TITLE)
    s.focus_main()


def scenario_media_register_pick_list_and_new_disc(s):
    """Ctrl+M, F4, F1 in "Media Type", Enter on a row: the box fills and no question comes up; the disc
    is saved with a code drawn from its prefix pair, and the pair's counter advances."""
    s.keys("ctrl+m")
    s.wait_main_title(r"\[Media Details \. \. \.\]$")
    s.keys("F4", "F1")
    pick_list = s.wait_window(r"^Help$")
    s.focus(pick_list)
    s.keys("Return")  # "DVD", the first row
    s.wait_gone(pick_list)
    s.expect_no_window(PROGRAM_TITLE, 1.5)
    s.focus_main()
    s.keys("Return")  # the category is checked; the movie name takes the focus
    s.type("SHOLAY")
    s.keys("Return")
    s.type("AC")
    s.keys("Return")
    s.type("HI")
    s.keys("Return")
    s.type("AMITABH")
    s.keys("F6")
    s.answer_box("Return")  # "D No. is: DH00012"
    s.focus_main()
    discs = s.rows("SELECT FMEDIACODE, FMEDIATYPE, FMEDIANAME, FMOVIETYPE, FLANGCODE, FACTOR, FUSERNAME "
                   "FROM MASMEDIA")
    if discs != [("DH00012", "D", "SHOLAY", "AC", "HI", "AMITABH", "ADMIN")]:
        raise Failure(f"discs after the save: {discs}")
    counters = [number(v) for (v,) in s.rows("SELECT FLASTNO FROM MASPREFIX")]
    if counters != [12.0]:
        raise Failure(f"prefix counters after the save: {counters}")
    s.keys("ctrl+t")  # the register closes


def scenario_code_table_saves_a_row(s):
    """Masters, Language: a new row typed into the grid and saved with F6."""
    s.keys("alt+m", "l")
    s.wait_main_title(r"\[Languages \. \. \.\]$")
    s.keys("F4")
    s.type("MR")
    s.keys("Tab")
    s.type("MARATHI")
    s.keys("Tab")
    s.type("m")
    s.keys("Tab", "F6")
    s.poll(lambda: s.rows("SELECT FLANGCODE, FLANGDESC, FPREFIX FROM MASLANG WHERE FLANGCODE = 'MR'")
           == [("MR", "MARATHI", "M")], "the new language row")
    s.keys("ctrl+t")


def scenario_preview_of_a_list(s):
    """Masters, Employees, Ctrl+W: the list in the preview; Esc closes the preview and its file goes."""
    s.keys("alt+m", "e")
    s.wait_main_title(r"\[Employees \. \. \.\]$")
    s.keys("ctrl+w")
    preview = s.wait_window(r"^Preview \. \. \.$")
    reports = [name for name in os.listdir(s.folder) if re.fullmatch(r"REP\d{3}\.Prn", name)]
    if len(reports) != 1:
        raise Failure(f"report files while the preview is open: {reports}")
    s.focus(preview)
    s.keys("Escape")
    s.wait_gone(preview)
    s.poll(lambda: not os.path.exists(s.file(reports[0])), "the report file to be deleted")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.focus_main()
    s.keys("ctrl+t")


def scenario_balance_is_collected(s):
    """Ctrl+B, F4, the member: his open item fills the grid with the cursor on "Paid"; 20 paid and 5
    allowed, F6 asks the confirm-user dialog and books one "B" row, and the window is idle again."""
    s.keys("ctrl+b")
    s.wait_main_title(r"\[Collect Balance \. \. \.\]$")
    s.keys("F4")
    s.type("0301")
    s.keys("Return")  # the open item is listed; the cursor stands on its "Paid" cell
    s.type("20")
    s.keys("Return")
    s.type("5")
    s.keys("Return", "F6")
    dialog = s.wait_window(r"^Confirm Password \. \. \.$")
    s.focus(dialog)
    s.keys("Return")  # the signed-in user as proposed: on to the password
    s.type(PASSWORD)
    s.keys("Return", "Return")
    s.wait_gone(dialog)
    s.focus_main()
    def booked():
        rows = s.rows("SELECT FCUSTCODE, FDOCNO, FAMOUNT, FPAYABLE, FPAID, FDISCOUNT, FBALANCE, FUSERNAME "
                      "FROM RECDETL WHERE FENTMODE = 'B'")
        return [(c, d, number(a), number(p), number(pd), number(ds), number(b), u)
                for c, d, a, p, pd, ds, b, u in rows]
    s.poll(lambda: booked() == [("0301", "D0301", 50.0, 30.0, 20.0, 5.0, 5.0, "ADMIN")],
           "the balance receipt's row")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


def scenario_exit_through_the_menu(s):
    """E&xit asks "Are You Sure About Quiting ?": No (the default) keeps the program, Yes ends it."""
    s.keys("alt+x")
    s.answer_box("Return")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.focus_main()
    s.keys("alt+x")
    box = s.wait_window(PROGRAM_TITLE)
    s.focus(box)
    s.keys("y")
    s.wait_exit(0)


SCENARIOS = [
    scenario_media_register_pick_list_and_new_disc,
    scenario_code_table_saves_a_row,
    scenario_preview_of_a_list,
    scenario_balance_is_collected,
    scenario_exit_through_the_menu,  # last: it ends the program
]


# ---- the run


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--backend", choices=["sqlite", "postgres"], required=True)
    parser.add_argument("--keep", action="store_true", help="keep the program folder")
    args = parser.parse_args()

    for tool in ("Xvfb", "xdotool") + (("psql",) if args.backend == "postgres" else ()):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if args.backend == "postgres" and not os.environ.get("KZ4_TEST_PG_SERVER"):
        print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
        return SKIP

    folder = tempfile.mkdtemp(prefix=f"kz4-e2e-{args.backend}-")
    display = Display()
    session = None
    step = "setting up"
    started = time.monotonic()
    try:
        session = Session(os.path.abspath(args.program), args.backend, display, folder)
        for step, run in [("first start", first_start), ("seed", None), ("sign-in", sign_in)] + \
                         [(scenario.__name__, scenario) for scenario in SCENARIOS]:
            if run is None:
                for sql in SEED:
                    session.db.execute(sql)
                continue
            began = time.monotonic()
            run(session)
            print(f"PASS {step} ({time.monotonic() - began:.1f} s)", flush=True)
        print(f"All scenarios passed on {args.backend} in {time.monotonic() - started:.1f} s")
        return 0
    except Failure as failure:
        print(f"FAIL {step}: {failure}")
        if session is not None:
            print(f"windows on the screen: {session.window_titles()}")
            session.kill()
            log = session.file("program.log")
            if os.path.exists(log):
                with open(log, errors="replace") as output:
                    print("---- program output\n" + output.read()[-4000:])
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
