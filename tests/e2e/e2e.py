#!/usr/bin/env python3
r"""End-to-end tests of the real program: the built executable on a fresh program folder under its own
virtual display (Xvfb), driven by keys (xdotool) through its real dialogs, checked through the database,
the files and the windows on the screen.

    e2e.py --program build/src/app/discovane --backend sqlite|postgres [--keep]
           [--far MS --relay build/tests/relay/delay_relay] [--wm openbox] [--pace MS] [--only NAMES]

PostgreSQL runs where the suite has a test server (KZ4_TEST_PG_SERVER and KZ4_TEST_PG_PASSWORD, which
scripts/test starts), on a server of the run's own that the suite's script makes in a folder and on a port
of its own (a scenario restarts it, which must not disturb the tests sharing the suite's server), in its
database "KZ4"; without them the run is skipped (exit code 77, as without Xvfb or xdotool). With --far the
counter reaches that server through the delaying relay (tests/relay) at a round trip of MS milliseconds, as
a counter in another building does, and every key is typed at a person's pace (150 ms a key). With --wm the
run goes on under that window manager (desktop.py's), and with --pace every key is typed MS milliseconds
after the one before, as a person types.

Adding a scenario (one for each screen an issue builds):
  1. Write `def scenario_<name>(s):` below. It starts with the main window focused and no dialog open and
     must end the same way. Drive with s.keys("ctrl+m", "F4"), s.type("TEXT"); wait for a dialog with
     s.wait_window(r"^Title$") (a window that was not on the screen before), then s.focus(it) before
     keys go to it, s.wait_gone(it) after; s.focus_main() once a dialog has closed. A maximised child
     window opened from the menu shows in the main window's title: s.wait_main_title(r"\[Caption \. \.
     \.\]$"); one that is not maximised (the administration windows) shows nowhere outside the program,
     but the program takes the keys in order, so the keys for it follow the menu's at once and the
     scenario waits on what they do. s.menu("alt+r", 3) chooses a menu's fourth item; s.confirm_user()
     answers the confirm-user dialog; s.wait_preview(...) and s.close_preview(...) handle a preview and
     its report file. A grid cell has no window of its own to click: s.place_shown_while(["Right"],
     ["Right"]) finds on the screen the cell the cursor is walked onto (and on past), s.click(place)
     clicks there. Check rows with s.rows("SELECT ...") (the same SQL on both backends) and
     s.poll(lambda: ..., "what") for anything that takes time; never sleep for a fixed time. With --keep a
     failed run keeps the screen at the failure as failure.xwd in the program folder.
  2. Put the rows it needs into SEED (they are inserted before the signed-in session starts), or make them
     through the windows in the scenario itself.
  3. Append it to SCENARIOS; they run in order in one signed-in session of the program.
Message boxes carry the program's title "Discovane . . ." (PROGRAM_TITLE); their text cannot be read
from outside, so a scenario checks what the answer to a box does.
"""

import argparse
import contextlib
import ctypes
import http.server
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zipfile

from screen import Screen, block_shown_between

SKIP = 77
PROGRAM_TITLE = r"^Discovane \. \. \.$"
MAIN_TITLE = r"^Discovane, "
PASSWORD = "secret1"
TIMEOUT = 20  # seconds any one step may take before the scenario fails


class Failure(Exception):
    pass


# ---- the virtual display and the program


def adopt_orphans():
    """From now on the processes that this one's children leave behind become its own (a child subreaper):
    the program that starts itself again hands its new process over to the run, which waits for it as for
    one it started itself."""
    pr_set_child_subreaper = 36
    ctypes.CDLL(None, use_errno=True).prctl(pr_set_child_subreaper, 1, 0, 0, 0)


def children():
    """The process ids of this process's children, with each one's command line."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                parent = int(stat.read().rsplit(b")", 1)[1].split()[1])
            if parent != os.getpid():
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                found[int(entry)] = [part.decode(errors="replace") for part in cmdline.read().split(b"\0")[:-1]]
        except (OSError, IndexError, ValueError):
            continue
    return found


class Adopted:
    """A process the run did not start itself but adopted, used as a subprocess.Popen is."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        end = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if end is not None and time.monotonic() > end:
                raise subprocess.TimeoutExpired(str(self.pid), timeout)
            time.sleep(0.05)
        return self.returncode

    def send_signal(self, signal_number):
        if self.poll() is None:
            os.kill(self.pid, signal_number)


class Display:
    """An Xvfb server on a display number of its own choosing, as large as a counter's screen (1366x768,
    unless another size is given)."""

    def __init__(self, folder, size="1366x768"):
        """Xvfb's messages go to xvfb.log in the folder, and Xvfb keeps its screen there as the file
        Xvfb_screen0 (an XWD picture, read by Session.screen()). The display is handed on once a client
        connects to it: now and then the program, the first client, could not connect to the display Xvfb
        had just reported and ended at its start. A server that takes no client within a few seconds is
        stopped and another started, three at most."""
        self.size = size
        for _ in range(3):
            self.start(folder)
            if self.takes_clients():
                return
            self.stop()
        raise Failure("three virtual displays in a row took no client")

    def start(self, folder):
        read_end, write_end = os.pipe()
        with open(os.path.join(folder, "xvfb.log"), "ab") as log:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size}x24", "-nolisten", "tcp",
                 "-fbdir", folder],
                pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def takes_clients(self, timeout=5):
        """A client connects to the display within `timeout` seconds."""
        env = dict(os.environ, DISPLAY=self.name)
        end = time.monotonic() + timeout
        while self.process.poll() is None and time.monotonic() < end:
            probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True,
                                   timeout=timeout)
            if probe.returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Session:
    """One program folder on one display, and the program started in it.

    By default a copy of the program runs in the folder, its settings file written for the backend. An
    installed program (`installed`, a folder of the harness's own for its files) runs where it is, as the
    `user` (a pwd entry) with the `env` given; it makes its folder and settings file itself."""

    def __init__(self, program, backend, display, folder, installed=None, user=None, env=(), launcher=(),
                 far=None):
        self.backend = backend
        # Far from its server (a Relay): the keys come at a person's pace, slower than a scenario's own.
        self.key_delay, self.type_delay = ("150", "150") if far else ("40", "30")
        self.folder = folder
        self.display = display
        self.process = None
        self.main = None
        self.seen = set()  # every window id waited for so far
        self.user = user
        work = installed or folder
        if installed:
            self.program = program
        else:
            self.program = os.path.join(folder, "discovane")
            shutil.copy2(program, self.program)
        self.log = os.path.join(work, "program.log")
        # The desktop's opener stands in: it notes each document the program hands over (opened()), in a
        # file that is no ".txt": the program deletes those of its folder when it starts.
        tools = os.path.join(work, "tools")
        os.mkdir(tools)
        self.opened_list = os.path.join(work, "opened.list")
        with open(os.path.join(tools, "xdg-open"), "w") as opener:
            opener.write(f'#!/bin/sh\necho "$1" >> "{self.opened_list}"\n')
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        self.env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="xdg-", dir=work),
                        PATH=tools + os.pathsep + os.environ.get("PATH", ""))
        self.env.update(env)
        self.cwd = self.env.get("HOME", "/") if installed else folder
        self.db = Sqlite(folder) if backend == "sqlite" else Postgres(far)
        self.launcher = list(launcher)  # the command that starts the program, before it: none, or a root's
        self.arguments = []
        adopt_orphans()
        if not installed:
            with open(os.path.join(folder, "Quellbar.INI"), "w", newline="") as ini:
                ini.write("[APATH]\r\n" + "".join(f"{k}={v}\r\n" for k, v in self.db.settings().items()))

    # -- the program

    def start(self, *arguments):
        self.seen = set()  # a new program may be given the window ids of the one before
        self.arguments = list(arguments)
        as_user = {} if self.user is None else dict(user=self.user.pw_uid, group=self.user.pw_gid,
                                                    extra_groups=[])
        with open(self.log, "ab") as log:
            self.process = subprocess.Popen([*self.launcher, self.program, *arguments], cwd=self.cwd, env=self.env,
                                            stdout=log, stderr=subprocess.STDOUT, **as_user)

    def wait_restart(self):
        """The program, having said that it starts again, does so by itself: its process ends with 0 and a
        new process of the same program with the same arguments takes its place (adopted by the run)."""
        self.wait_exit(0)
        self.process = None
        program = os.path.realpath(self.program)

        def started_again():
            return [pid for pid, command in children().items()
                    if command and os.path.realpath(command[0]) == program and command[1:] == self.arguments]
        (pid,) = self.poll(started_again, "the program to start again")
        self.process = Adopted(pid)
        self.seen = set()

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

    def window_size(self, window):
        """A window's (width, height) as the display holds it."""
        shell = dict(line.split("=", 1) for line in
                     self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(shell["WIDTH"]), int(shell["HEIGHT"])

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def focus_main(self):
        self.focus(self.main)

    def keys(self, *keys):
        self.xdotool("key", "--delay", self.key_delay, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", self.type_delay, text)

    def type_password(self, text):
        """A password as a fast typist or a password manager types it: at xdotool's own pace (12 ms a key)."""
        self.xdotool("type", text)

    def answer_box(self, *keys):
        """Waits for a message box, answers it with the keys and waits until it has closed."""
        box = self.wait_window(PROGRAM_TITLE)
        self.focus(box)
        self.keys(*keys)
        self.wait_gone(box)

    def message_words(self, title=PROGRAM_TITLE):
        """Waits for a message box of the title and answers it with Enter; returns its words as its Ctrl+C
        copies them to the clipboard (caption, text and buttons between rules, as the classic message box
        copies them)."""
        box = self.wait_window(title)
        self.focus(box)
        before = clipboard(self.env)
        self.keys("ctrl+c")
        words = self.poll(lambda: (lambda now: now if now and now != before else None)(clipboard(self.env)),
                          "the message box's words on the clipboard")
        self.keys("Return")
        self.wait_gone(box)
        return words

    def menu(self, opener, index, *then):
        """Opens a main-menu title by its key (e.g. "alt+r") and chooses its item at the index (0 the first,
        separators not counted) with Down and Enter; `then` are keys for a submenu opened that way."""
        self.keys(opener, *(["Down"] * index), "Return", *then)

    def confirm_user(self, password=PASSWORD):
        """The confirm-user dialog before a save: the signed-in user as proposed, the password, OK."""
        dialog = self.wait_window(r"^Confirm Password \. \. \.$")
        self.focus(dialog)
        self.keys("Return")  # the user list: on to the password
        self.type_password(password)
        self.keys("Return", "Return")  # on to OK, and OK
        self.wait_gone(dialog)

    # -- the screen and the mouse

    def screen(self):
        return Screen(self.file("Xvfb_screen0"))

    def still_screen(self, unlike=None):
        """The screen once it stands still (the same at two looks in a row), and unlike `unlike` if given."""
        last = [None]

        def still():
            now = self.screen()
            steady = now == last[0] and (unlike is None or now != unlike)
            last[0] = now
            return now if steady else None
        return self.poll(still, "the screen to stand still")

    def place_shown_while(self, there, on):
        """The screen place (x, y) of what the keys `there` bring up and the keys `on` take away again: with
        the grid's cursor walked onto a cell and on past it, the place of that cell."""
        before = self.still_screen()
        self.keys(*there)
        during = self.still_screen(unlike=before)
        self.keys(*on)
        after = self.still_screen(unlike=during)
        place = block_shown_between(before, during, after)
        if place is None:
            raise Failure(f"nothing came and went on the screen with {there} and {on}")
        return place

    def click(self, place):
        x, y = place
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    # -- report files and the preview

    def report_files(self):
        return {name for name in os.listdir(self.folder) if re.fullmatch(r"REP\d{3}\.Prn", name)}

    def wait_preview(self, before=None, name=None):
        """The preview window of a report: the window, the report file's name and its lines. The file is the
        one named, or else the one REPnnn.Prn written since `before` (report_files() then)."""
        preview = self.wait_window(r"^Preview \. \. \.$")
        if name is None:
            written = self.poll(lambda: self.report_files() - before, "the report file")
            if len(written) != 1:
                raise Failure(f"report files written for one preview: {sorted(written)}")
            name = written.pop()
        with open(self.file(name), encoding="latin-1") as report:
            return preview, name, report.read().splitlines()

    def close_preview(self, preview):
        self.focus(preview)
        self.keys("Escape")
        self.wait_gone(preview)

    def close_report_window(self, preview, name):
        """Esc on the preview, then Ctrl+T on the report window: the report file `name` goes with it."""
        self.close_preview(preview)
        self.focus_main()
        self.keys("ctrl+t")
        self.poll(lambda: not os.path.exists(self.file(name)), "the report file to be deleted")

    # -- checks

    def poll(self, condition, what, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if self.display.process.poll() is not None:
                raise Failure(f"the virtual display ended (Xvfb's code {self.display.process.returncode}) "
                              f"while waiting for {what}")
            if self.process is not None and self.process.poll() is not None and what != "program end":
                raise Failure(f"the program ended while waiting for {what}")
            if time.monotonic() > end:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.05)

    def rows(self, sql):
        return self.db.rows(sql)

    def file(self, name):
        return os.path.join(self.folder, name)

    def opened(self):
        """The paths of the documents handed to the desktop's opener so far."""
        try:
            with open(self.opened_list) as listing:
                return [urllib.parse.unquote(urllib.parse.urlparse(line.strip()).path) for line in listing]
        except FileNotFoundError:
            return []


# ---- the two backends: the settings file's lines and reading rows with the same SQL


class Sqlite:
    def __init__(self, folder):
        self.path = os.path.join(folder, "KZ4.db")

    def settings(self):
        return {"DBASEPATH": "ACCESS"}

    # Each connection is closed before the call returns: one left to the garbage collector would keep its
    # lock on the database file, and the program's restore refuses a database in use.
    def rows(self, sql, params=()):
        if not os.path.exists(self.path):
            return []
        with contextlib.closing(sqlite3.connect(f"file:{self.path}?mode=ro", uri=True, timeout=10)) as db:
            return [tuple("" if v is None else str(v) for v in row) for row in db.execute(sql, params)]

    def execute(self, sql, seconds=None):  # runs in this process: no time limit of its own
        with contextlib.closing(sqlite3.connect(self.path, timeout=10)) as db, db:
            db.execute(sql)

    def index_mark(self):
        """Changes when the indexes are rebuilt: the database's files are written."""
        return [(os.stat(f).st_mtime_ns, os.stat(f).st_size) for f in (self.path, self.path + "-wal")
                if os.path.exists(f)]

    def restart(self):
        """The embedded database has no server to restart."""

    @contextlib.contextmanager
    def held(self):
        """Another counter holding the shop's database for writing, until the block ends."""
        with contextlib.closing(sqlite3.connect(self.path, timeout=10, isolation_level=None)) as db:
            db.execute("BEGIN IMMEDIATE")
            try:
                yield
            finally:
                db.execute("ROLLBACK")

    def close(self):
        pass


def free_port():
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_STREAM)) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Relay:
    """The delaying relay (tests/relay's program) between the counter and its server: each direction held
    back by half the round trip. The harness itself reaches the server directly."""

    def __init__(self, program, round_trip_ms):
        self.program = program
        self.delay = str(round_trip_ms // 2)
        self.process = None
        self.port = None

    def start(self, server):
        self.process = subprocess.Popen([self.program, "--to", server, "--delay", self.delay],
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        if not line.isdigit():
            self.stop()
            raise Failure(f"the relay did not start: {line!r}")
        self.port = line

    def stop(self):
        """Ends the relay; answers the round trips it counted."""
        if self.process is None or self.process.poll() is not None:
            return None
        self.process.terminate()
        said, _ = self.process.communicate(timeout=30)
        match = re.search(r"round trips: (\d+)", said or "")
        return int(match.group(1)) if match else None


class Postgres:
    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "pg-test-server")

    def __init__(self, relay=None):
        # The server's user makes its cluster in here: it must be able to pass through.
        self.cluster = tempfile.mkdtemp(prefix="kz4-e2e-pg-")
        os.chmod(self.cluster, 0o711)
        # A server that takes connections over TLS alone, with a certificate of the test's own authority,
        # which the counter's settings name.
        self.script_env = dict(os.environ, KZ4_PG_DIR=os.path.join(self.cluster, "cluster"),
                               KZ4_PG_PORT=str(free_port()), KZ4_PG_TLS_ONLY="1")
        values = dict(line.split("=", 1) for line in self.script("start").splitlines() if "=" in line)
        self.server = values["KZ4_TEST_PG_SERVER"]
        self.password = values["KZ4_TEST_PG_PASSWORD"]
        # The web catalogue's own login, which may read its views and nothing else.
        self.catalogue_password = values.get("KZ4_TEST_PG_CATALOGUE_PASSWORD")
        self.authority = values["KZ4_TEST_PG_AUTHORITY"]
        self.host, _, self.port = self.server.partition(":")
        self.env = dict(os.environ, PGPASSWORD=self.password)
        self.relay = relay
        if relay:
            relay.start(self.server)
        # The script set the server up as a shop's: the login "SA" owns the empty database "KZ4".

    def script(self, command):
        result = subprocess.run([self.SCRIPT, command], env=self.script_env, capture_output=True, text=True,
                                timeout=120)
        if result.returncode != 0:
            raise Failure(f"pg-test-server {command}: {result.stderr.strip()}")
        return result.stdout

    def restart(self):
        """The server stopped by its administrator (every session ended) and started again."""
        self.script("halt")
        self.script("resume")

    def close(self):
        if self.relay:
            trips = self.relay.stop()
            print(f"round trips through the relay: {trips}")
        self.script("stop")
        shutil.rmtree(self.cluster, ignore_errors=True)

    @contextlib.contextmanager
    def held(self):
        """Another counter holding the shop's control table, as an upgrade holds it, until the block ends."""
        session = subprocess.Popen(
            ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", self.host, "-p", self.port or "5432", "-U", "SA",
             "-d", "KZ4"], env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        try:
            session.stdin.write("BEGIN;\nLOCK TABLE CONTROL IN EXCLUSIVE MODE;\nSELECT 1;\n")
            session.stdin.flush()
            end = time.monotonic() + TIMEOUT
            while not self.rows("SELECT 1 FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                "WHERE c.relname = 'control' AND l.mode = 'ExclusiveLock' AND l.granted"):
                if time.monotonic() > end:
                    raise Failure("the control table's lock was not taken")
                time.sleep(0.05)
            yield
        finally:
            session.stdin.write("ROLLBACK;\n")
            session.stdin.close()
            session.wait(30)

    def settings(self):
        """A counter's settings as the shop-server script wrote them for the server it set up, the
        authority's file (beside that settings file) named by its whole path."""
        folder = self.script_env["KZ4_PG_DIR"]
        with open(os.path.join(folder, "Quellbar.INI"), newline="") as ini:
            lines = dict(line.split("=", 1) for line in ini.read().split("\r\n") if "=" in line)
        if "SERVERCA" in lines:
            lines["SERVERCA"] = os.path.join(folder, lines["SERVERCA"])
        if self.relay:
            # The relay listens on the loopback address the server's certificate names.
            lines["SERVERNAME"] = f"127.0.0.1:{self.relay.port}"
        return lines

    def psql(self, database, sql, seconds=30):
        result = subprocess.run(
            ["psql", "-X", "-q", "-A", "-t", "-F", "\x1f", "-v", "ON_ERROR_STOP=1", "-h", self.host, "-p",
             self.port or "5432", "-U", "SA", "-d", database, "-c", sql],
            env=self.env, capture_output=True, text=True, timeout=seconds)
        if result.returncode != 0:
            raise Failure(f"psql: {result.stderr.strip()}")
        return result.stdout

    def rows(self, sql):
        return [tuple(line.split("\x1f")) for line in self.psql("KZ4", sql).splitlines() if line]

    def execute(self, sql, seconds=30):
        self.psql("KZ4", sql, seconds)

    def index_mark(self):
        """Changes when the indexes are rebuilt: each gets a new file."""
        return self.rows("SELECT relname, relfilenode FROM pg_class WHERE relkind = 'i' "
                         "AND relnamespace = 'public'::regnamespace ORDER BY relname")


def number(text):
    return float(text) if text else 0.0


def clipboard(env):
    """The text on the display's clipboard (read by Tk, from python3-tk), or "" where there is none."""
    result = subprocess.run([sys.executable, "-c", "import tkinter\nroot = tkinter.Tk()\nroot.withdraw()\n"
                             "try:\n    print(root.clipboard_get(), end='')\nexcept tkinter.TclError:\n    pass"],
                            env=env, capture_output=True, text=True, timeout=15)
    return result.stdout


# ---- scenarios

# Rows the scenarios need, inserted after the first start has built the database.
SEED = [
    "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')",
    "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'VCD', 'V')",
    "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('AC', 'ACTION')",
    "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('HI', 'HINDI', 'H')",
    "INSERT INTO MASPREFIX (FCATCODE, FCATPREFIX, FPREFIX, FLASTNO) VALUES ('D', 'D', 'H', 11)",
    "INSERT INTO MASEMP (FEMPCODE, FEMPNAME, FDESGCODE) VALUES ('E1', 'RAVI', 'CLERK')",
    "INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('ENG', 'ENGINEER')",
    "INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'HI', 10)",
    # Three discs bought in March 2024; GUIDE was lent to ASHA then and has come back.
    *(f"INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FMOVIETYPE, FLANGCODE, FDOP) "
      f"VALUES ('{code}', '{name}', 'D', 'AC', 'HI', '2024-03-01 00:00:00')"
      for code, name in [("DH00001", "DEEWAR"), ("DH00002", "LAGAAN"), ("DH00003", "GUIDE")]),
    # Members as the register stores them: empty phones are empty texts (a search never finds a member
    # whose three phones are all null).
    *(f"INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FPHONER, FPHONEO, FMOBILE, FPROFCODE, FDOM, FDEPOSIT) "
      f"VALUES ('{code}', '{name}', '1 MG ROAD', '', '', '', 'ENG', '2024-03-01 00:00:00', 500)"
      for code, name in [("0101", "ASHA"), ("0102", "BALA")]),
    "INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0101')",
    "INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0102')",
    "INSERT INTO CIRCULATE (FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FFINE, FMISCFINE, FPAID, "
    "FDOCNO, FEMPCODE, FUSERISS, FUSERREC) VALUES ('0101', 'D', 'DH00003', '2024-03-01 00:00:00', "
    "'2024-03-04 00:00:00', 3, 30, 0, 0, 20, '09001', 'E1', 'ADMIN', 'ADMIN')",
    "INSERT INTO RECDETL (FRECNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FRECDATE, FAMOUNT, FDISCOUNT, FPAID, FBALANCE, "
    "FDOCNO, FENTMODE, FPAYABLE, FUSERNAME) VALUES ('09001', '0101', 'D', 'DH00003', '2024-03-04 00:00:00', 30, 0, "
    "20, 10, '09001', 'D', 30, 'ADMIN')",
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE) VALUES ('9001', 'KAVYA RAO', '0982000001')",
    "INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('9001', 'D')",
    # A member who still owes 30 of a charge of 50 from a return.
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0301', 'CHITRA')",
    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, "
    "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) "
    "VALUES ('00900', '2024-03-01', 'D0301', '0301', 'V', 'M301', 50, 50, 0, 20, 30, 'D', 'ADMIN')",
]


def first_start(s):
    """A new embedded or server database: the builder asks for the administrator's password (typed twice)
    and starts the program again after "Database modified successfully. Restart the Application"; it
    goes on to the sign-in (sign_in())."""
    if not s.running():
        s.start()
    s.wait_window(PROGRAM_TITLE)  # the splash
    dialog = s.wait_window(PROGRAM_TITLE)  # the administrator's password
    s.focus(dialog)
    s.type_password(PASSWORD)
    s.keys("Tab")
    s.type_password(PASSWORD)
    s.keys("Return")
    s.wait_gone(dialog)
    s.answer_box("Return")  # "Database modified successfully. Restart the Application"
    s.wait_restart()
    users = s.rows("SELECT FUSERNAME FROM MASUSER")
    if users != [("ADMIN",)]:
        raise Failure(f"users after the first start: {users}")
    if not s.rows("SELECT FVERSION FROM CONTROL WHERE FVERSION IS NOT NULL AND FVERSION <> ''"):
        raise Failure("the control row carries no version after the build")
    # A folder made without "--install": the program wrote the placeholder photo itself.
    if not os.path.isfile(s.file("Photos/nophoto.jpg")):
        raise Failure("Photos/nophoto.jpg was not written at the start")


def cancel_adding(s):
    """F11 in a register that is adding, its question answered Yes, then Ctrl+T: the window closes."""
    s.focus_main()
    s.keys("F11")
    box = s.wait_window(r"^Cancel$")
    s.focus(box)
    s.keys("y")
    s.wait_gone(box)
    s.focus_main()
    s.keys("ctrl+t")


def first_hour(s):
    """A clerk's first hour on the shop just built, before any code table has a row: the first member's
    profession and the first disc's category are refused with words that say what is missing and where it
    is made, the member's save lists the profession with the same words under it; then Exit."""
    sign_in(s)
    no_profession = "No profession is set up yet: make one in Masters, Profession"
    s.keys("ctrl+u")
    s.wait_main_title(r"\[Customer Details \. \. \.\]$")
    s.keys("F4")
    s.type("KIRAN")
    s.keys("Return")
    s.type("7 PARK STREET")
    s.keys(*["Return"] * 8)  # the other address lines, the phones and the e-mail: on to the profession
    s.type("ENG")
    s.keys("Return")
    words = s.message_words()
    if no_profession not in words or "Invalid Profession code" in words:
        raise Failure(f"the profession's refusal on a new shop: {words!r}")
    s.focus_main()
    s.keys("ctrl+a", "BackSpace", "F6")  # the profession box emptied, then the save
    words = s.message_words(r"^Message$")
    if "Values of the following field(s) are missing or invalid" not in words or \
            "Profession" not in words or no_profession not in words:
        raise Failure(f"the save's refusal on a new shop: {words!r}")
    cancel_adding(s)
    s.keys("ctrl+m")
    s.wait_main_title(r"\[Media Details \. \. \.\]$")
    s.keys("F4")
    s.type("D")
    s.keys("Return")
    words = s.message_words()
    if "No media category is set up yet: make one in Masters, Media Category" not in words:
        raise Failure(f"the category's refusal on a new shop: {words!r}")
    cancel_adding(s)
    if s.rows("SELECT FCUSTCODE FROM MASCUST") or s.rows("SELECT FMEDIACODE FROM MASMEDIA"):
        raise Failure("a member or a disc was saved on a shop without its code tables")
    scenario_exit_through_the_menu(s)


def sign_in(s):
    """The sign-in as ADMIN: of the program started now, or of the one that started itself again."""
    if not s.running():
        s.start()
    s.wait_window(PROGRAM_TITLE)  # the splash
    dialog = s.wait_window(r"^Sign Up")
    s.focus(dialog)
    s.keys("Down", "Return")  # the first user, ADMIN; Enter moves to the password
    s.type_password(PASSWORD)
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
                   "FROM MASMEDIA WHERE FMEDIANAME = 'SHOLAY'")
    if discs != [("DH00012", "D", "SHOLAY", "AC", "HI", "AMITABH", "ADMIN")]:
        raise Failure(f"discs after the save: {discs}")
    counters = [number(v) for (v,) in s.rows("SELECT FLASTNO FROM MASPREFIX")]
    if counters != [12.0]:
        raise Failure(f"prefix counters after the save: {counters}")
    s.keys("ctrl+t")  # the register closes


def scenario_code_table_saves_a_row(s):
    """Masters, Language: a new row typed into the grid and saved with F6. L leads to Language and Barcode
    Labels: the first L chooses Language, Enter opens it."""
    s.keys("alt+m", "l", "Return")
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


def scenario_rent_beyond_its_column_is_refused(s):
    """Masters, Rental Details, F4, category V: a rent of eleven digits typed for HI is refused at its
    eleventh digit ("Rent / Day takes rupees with at most two decimals from 0 to 9999999999.99", caption
    "Message"), the cell keeping the ten digits; ".99" typed after them makes the largest rent FRENT holds,
    which is saved."""
    s.keys("alt+m", "r")
    s.wait_main_title(r"\[Rental Details \. \. \.\]$")
    s.keys("F4")
    s.type("V")
    s.keys("Return")  # no rents yet: a new line, its language code current
    s.type("HI")
    s.keys("Tab", "Tab")
    s.type("99999999999")
    box = s.wait_window(r"^Message$")
    s.focus(box)
    s.keys("Return")
    s.wait_gone(box)
    s.focus_main()
    s.type(".99")
    s.keys("Tab", "F6")
    s.poll(lambda: [number(r) for (r,) in s.rows("SELECT FRENT FROM RENTDET WHERE FCATCODE = 'V' "
                                                  "AND FLANGCODE = 'HI'")] == [9999999999.99],
           "the rent FRENT holds at most")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


def scenario_preview_of_a_list(s):
    """Masters, Employees, Ctrl+W: the list in the preview; Esc closes the preview and its file goes."""
    s.keys("alt+m", "e")
    s.wait_main_title(r"\[Employees \. \. \.\]$")
    before = s.report_files()
    s.keys("ctrl+w")
    preview, report, _ = s.wait_preview(before)  # one new report file
    # The preview fills the screen's work area as the main window does, with no window manager to
    # maximise it: the widest report reads whole.
    (width, height), (main_width, main_height) = s.window_size(preview), s.window_size(s.main)
    if width < main_width or height < main_height:
        raise Failure(f"the preview is {width}x{height}, the main window {main_width}x{main_height}")
    s.close_preview(preview)
    s.poll(lambda: not os.path.exists(s.file(report)), "the report file to be deleted")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.focus_main()
    s.keys("ctrl+t")


def scenario_member_register_adds_a_member(s):
    """Ctrl+U, F4: a new member typed box by box, DVD ticked in the membership list with Space, F6: the
    member is saved under a drawn code with his category row."""
    s.keys("ctrl+u")
    s.wait_main_title(r"\[Customer Details \. \. \.\]$")
    s.keys("F4")
    s.type("KIRAN")
    s.keys("Return")
    s.type("7 PARK STREET")
    s.keys(*["Return"] * 8)  # the other address lines, the phones and the e-mail: on to the profession
    s.type("ENG")
    s.keys("Return")  # the profession is checked; the deposit takes the focus
    s.type("250")
    s.keys("Return", "Down")  # the membership date as proposed; on to the list
    s.keys("space", "F6")  # "DVD", the first row
    s.answer_box("Return")  # "New Customer Id. is : 0001"
    s.focus_main()
    members = s.rows("SELECT FCUSTCODE, FADDR1, FPROFCODE, FDEPOSIT FROM MASCUST WHERE FCUSTNAME = 'KIRAN'")
    if [(c, a, p, number(d)) for c, a, p, d in members] != [("0001", "7 PARK STREET", "ENG", 250.0)]:
        raise Failure(f"the new member: {members}")
    categories = s.rows("SELECT FCATCODE FROM MEMTYPE WHERE FCUSTCODE = '0001'")
    if categories != [("D",)]:
        raise Failure(f"the new member's categories: {categories}")
    s.keys("ctrl+t")


def scenario_member_register_walked_to_its_last_box(s):
    """Ctrl+U, F4 on a 1366x768 screen: the whole focus order walked by keys, from the name through the
    membership list and the referrer's boxes to the last one, the referrer's e-mail, which is saved."""
    s.keys("ctrl+u")
    s.wait_main_title(r"\[Customer Details \. \. \.\]$")
    s.keys("F4")
    s.type("LATHA")
    s.keys("Return")
    s.type("9 HILL ROAD")
    s.keys(*["Return"] * 8)  # the other address lines, the phones and the e-mail: on to the profession
    s.type("ENG")
    s.keys("Return")
    s.type("100")
    s.keys("Return", "Down")  # the membership date as proposed; on to the list
    s.keys("space", "Return", "Return")  # "DVD" ticked; past "VCD" on to "Ref. By"
    s.keys(*["Return"] * 9)  # past the referrer's code, name, address lines and phones
    s.type("ref@example.in")
    s.keys("F6")
    s.answer_box("Return")  # "New Customer Id. is : ..."
    s.focus_main()
    members = s.rows("SELECT FADDR1, FREFEMAIL FROM MASCUST WHERE FCUSTNAME = 'LATHA'")
    if [(a, e.lower()) for a, e in members] != [("9 HILL ROAD", "ref@example.in")]:
        raise Failure(f"the member saved from the last box: {members}")
    s.keys("ctrl+t")


def scenario_member_search_edits_a_member(s):
    """Ctrl+F1: a search of every member type by part of the name, the row chosen with Space, F2 opens the member's edit dialog;
    a new name saved with Alt+S is in the member's row."""
    s.keys("ctrl+F1")
    dialog = s.wait_window(r"^Customer Search \. \. \.$")
    s.focus(dialog)
    s.keys("A", "Return", "Return")  # the member type "All"; no code: on to the name
    s.type("ASH")
    s.keys("Return", "Return")  # on to the contact number, and the search runs
    s.keys("shift+Tab", "space", "F2")  # into the list, ASHA chosen, edited
    edit = s.wait_window(r"^Update Customer Details \. \. \.$")
    s.focus(edit)
    s.keys("Return")  # from the code on to the name, selected
    s.type("ASHA RANI")
    s.keys("alt+s")
    s.wait_gone(edit)
    names = s.rows("SELECT FCUSTNAME FROM MASCUST WHERE FCUSTCODE = '0101'")
    if names != [("ASHA RANI",)]:
        raise Failure(f"the edited member's name: {names}")
    s.focus(dialog)
    s.keys("Escape")
    s.wait_gone(dialog)
    s.focus_main()


def open_issue_document(s, member, employee):
    """Ctrl+I, F4: a new document for the member (his edit dialog comes up and is left with Esc) and the
    employee, the cursor left in the grid's first line."""
    s.keys("ctrl+i")
    s.wait_main_title(r"\[Issue \. \. \.\]$")
    s.keys("F4", "Return")  # the date as proposed; on to the member
    s.type(member)
    s.keys("Return")
    edit = s.wait_window(r"^Update Customer Details \. \. \.$")
    s.focus(edit)
    s.keys("Escape")
    s.wait_gone(edit)
    s.focus_main()
    s.type(employee)
    s.keys("Return")  # the employee: the cursor goes into the grid


def scenario_issue_lends_two_discs(s):
    """Ctrl+I, F4: the member (his edit dialog comes up and is left with Esc), the employee, two discs in
    the grid; F6 asks the confirm-user dialog, and the document's loans are saved and the discs marked out."""
    open_issue_document(s, "0101", "E1")
    for code in ("DH00001", "DH00002"):
        s.type("D")
        s.keys("Tab")
        s.type(code)
        s.keys(*["Tab"] * 5)  # on past the name, the days, the rent and the location to the next line
    s.keys("F6")
    s.confirm_user()
    s.focus_main()
    loans = s.poll(lambda: s.rows("SELECT FCUSTCODE, FMEDIACODE, FEMPCODE, FUSERISS, FDOCNO FROM CIRCULATE "
                                  "WHERE FDOR IS NULL ORDER BY FMEDIACODE"), "the loans")
    if [row[:4] for row in loans] != [("0101", "DH00001", "E1", "ADMIN"), ("0101", "DH00002", "E1", "ADMIN")] \
            or loans[0][4] != loans[1][4] or not loans[0][4]:
        raise Failure(f"the loans after the save: {loans}")
    taken = s.rows("SELECT FMEDIACODE, FTAKEN FROM MASMEDIA WHERE FTAKEN IS NOT NULL AND FTAKEN <> '' "
                   "ORDER BY FMEDIACODE")
    if taken != [("DH00001", "0101"), ("DH00002", "0101")]:
        raise Failure(f"the discs out after the save: {taken}")
    s.keys("ctrl+t")


def scenario_pending_search_prints_a_members_list(s):
    """Ctrl+F6: today's range; Enter in the to date searches; a click on a row previews that member's
    pending list."""
    if os.path.exists(s.file("SearchPend.prn")):
        os.remove(s.file("SearchPend.prn"))
    s.keys("ctrl+F6")
    dialog = s.wait_window(r"^Search Pending CDs \. \. \.$")
    s.focus(dialog)
    s.keys("Return", "Return")  # today to today, and the search runs
    s.xdotool("mousemove", "--window", dialog, "300", "58", "click", "1")  # the first row, under the heading
    preview, _, lines = s.wait_preview(name="SearchPend.prn")
    if not any("Pending CDs from ASHA RANI - [0101]" in line for line in lines):
        raise Failure(f"the pending list's heading is missing: {lines[:8]}")
    s.close_preview(preview)
    s.focus(dialog)
    s.keys("Escape")
    s.wait_gone(dialog)
    s.focus_main()


ISSUE_F4_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FPHONER, FPHONEO, FMOBILE, FPROFCODE, FDOM, FDEPOSIT) "
    "VALUES ('0103', 'DIVYA', '2 MG ROAD', '', '', '', 'ENG', '2024-03-01 00:00:00', 500)",
    "INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0103')",
    *(f"INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FMOVIETYPE, FLANGCODE, FDOP) "
      f"VALUES ('{code}', '{name}', 'D', 'AC', 'HI', '2024-03-01 00:00:00')"
      for code, name in [("DF00001", "SHOLAY"), ("DF00002", "ANAND"), ("DF00003", "DEEWAR"),
                         ("DF00004", "GUIDE")]),
]


def scenario_issue_lines_closed_with_f4(s):
    """Ctrl+I, F4, a member and the employee; four lines, each the category, Tab, the Movie Id. and at once
    F4, which checks the typed Movie Id., closes the line and opens the next, on every line alike; F6 saves
    four loans on one document and marks the four discs taken."""
    codes = ["DF00001", "DF00002", "DF00003", "DF00004"]
    for sql in ISSUE_F4_ROWS:
        s.db.execute(sql)
    open_issue_document(s, "0103", "E1")
    for code in codes:
        s.type("D")
        s.keys("Tab")
        s.type(code)
        s.keys("F4")
    s.keys("F6")
    s.confirm_user()
    s.focus_main()
    loans = s.poll(lambda: s.rows("SELECT FMEDIACODE, FDOCNO FROM CIRCULATE WHERE FCUSTCODE = '0103' "
                                  "ORDER BY FMEDIACODE"), "the loans")
    if [code for code, _ in loans] != codes or len({document for _, document in loans}) != 1:
        raise Failure(f"the loans after the save: {loans}")
    taken = s.rows("SELECT FMEDIACODE FROM MASMEDIA WHERE FTAKEN = '0103' ORDER BY FMEDIACODE")
    if [code for (code,) in taken] != codes:
        raise Failure(f"the discs marked taken: {taken}")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


def scenario_advance_is_taken(s):
    """Ctrl+D, F4: the date as proposed, the member, the amount; F6 asks the confirm-user dialog and tells
    the new receipt's number; the advance is one ledger row of mode "A"."""
    s.keys("ctrl+d")
    s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    s.keys("F4", "Return")
    s.type("0101")
    s.keys("Return")
    s.type("300")
    s.keys("F6")
    s.confirm_user()
    s.answer_box("Return")  # "New Receipt No. is : ..."
    s.focus_main()
    rows = s.rows("SELECT FCUSTCODE, FAMOUNT, FUSERNAME FROM RECDETL WHERE FENTMODE = 'A'")
    if [(c, number(a), u) for c, a, u in rows] != [("0101", 300.0, "ADMIN")]:
        raise Failure(f"the advance rows: {rows}")
    s.keys("ctrl+t")


def scenario_membership_is_cancelled(s):
    """Transactions, Membership Cancellation: F5, the member, the reason, F6."""
    s.keys("alt+t", "m")
    s.wait_main_title(r"\[Cancel Receipt \. \. \.\]$")
    s.keys("F5")
    s.type("0102")
    s.keys("Return")  # the member is shown; the reason takes the focus
    s.type("MOVED AWAY")
    s.keys("F6")
    s.answer_box("Return")  # "This Membership is Cancelled Successfully!!"
    s.focus_main()
    rows = s.rows("SELECT FCANCEL, FCANREM, FCANUSER FROM MASCUST WHERE FCUSTCODE = '0102'")
    if rows != [("C", "MOVED AWAY", "ADMIN")]:
        raise Failure(f"the cancelled member: {rows}")
    s.keys("ctrl+t")


# The report windows: how each is opened, what is typed into its boxes (the focus starts in its first box),
# and a text its report carries. Dates "01012024" to today take in March 2024's loan, return and receipt
# and today's issue, advance and cancellation; "0" in a "from" code box makes the range every code.
FROM_2024 = [*"01012024", "Return", "Return"]  # keys: one character each
EVERY_MEMBER = ["0", "Return", "Return"]
EVERY_DISC = ["0", "Return", "Return"]
REPORTS = [
    # ((menu opener, item, keys in its submenu), title, keys, a text the report carries)
    (("alt+r", 0), "Datewise Issued List", FROM_2024, "DH00001"),
    (("alt+r", 1), "Datewise Returned List", FROM_2024, "DH00003"),
    (("alt+r", 2), "Customerwise Pending List", FROM_2024 + EVERY_MEMBER, "DH00003"),
    (("alt+r", 3), "Mediawise List", FROM_2024 + ["Return"] + EVERY_DISC, "DH00002"),
    (("alt+r", 4), "Mediawise History", FROM_2024 + ["Return"] + EVERY_DISC, "DH00003"),
    (("alt+r", 5), "Daily Collection", FROM_2024, None),
    (("alt+r", 6), "Home Delivery Customers List", FROM_2024 + EVERY_MEMBER, None),
    (("alt+r", 7), r"Home Delivery List \(Issued\)\. \. \.", FROM_2024 + ["Return", "R"], "DH00001"),
    (("alt+r", 8), r"Home Delivery List \(Received\)", FROM_2024 + ["Return", "R"], None),
    (("alt+r", 9), "Mediawise Profit List", FROM_2024 + ["A", "Return"] + EVERY_DISC, None),
    (("alt+r", 10), "Customerwise Balance List", FROM_2024 + EVERY_MEMBER, None),
    (("alt+r", 11), "Membership Cancelled List", FROM_2024 + ["0", "Return", "Return"], "MOVED AWAY"),
    (("alt+r", 12), "Customerwise Walk In Details", EVERY_MEMBER, None),
    (("alt+r", 13), "Customer Advance List", FROM_2024 + EVERY_MEMBER, "ASHA RANI"),
    (("alt+r", 14), "Customer Ledger", FROM_2024 + EVERY_MEMBER, None),
    (("alt+m", 10, "Down", "Down", "Down", "Return"), "Movie Listing",
     ["D", "Return"] + EVERY_DISC + EVERY_DISC + EVERY_DISC + EVERY_DISC + ["N"], "LAGAAN"),
]


def scenario_report_windows_preview(s):
    """Every report window on a menu: opened by the menu's keys, a range typed, Ctrl+W; its preview comes
    up with the report, Esc closes it, Ctrl+T the window."""
    for menu_item, title, keys, carried in REPORTS:
        try:
            before = s.report_files()
            s.menu(*menu_item)
            s.wait_main_title(rf"\[{title}( \. \. \.)?\]$")
            s.keys(*keys)
            s.keys("ctrl+w")
            preview, name, lines = s.wait_preview(before)
            if carried and not any(carried in line for line in lines):
                raise Failure(f"{carried} is not in the report: {lines[:12]}")
            s.close_report_window(preview, name)
            s.wait_main_title(MAIN_TITLE + r"[^\[]*$")
        except Failure as failure:
            raise Failure(f"{title}: {failure}")


def scenario_address_labels_after_a_preview(s):
    """Customerwise Pending List: the list previewed and the preview closed with Esc leaves no lock file;
    then "&Address Label" ticked (Alt+A) and Ctrl+W: the labels are kept in the shop's folder, handed to
    the desktop's opener and told as kept ("The document was saved as ..."), and no preview opens."""
    s.db.execute("UPDATE MASCUST SET FPRINTADD = '0001' WHERE FCUSTCODE = '0101'")
    before = s.report_files()
    s.menu("alt+r", 2)
    s.wait_main_title(r"\[Customerwise Pending List( \. \. \.)?\]$")
    s.keys(*FROM_2024, *EVERY_MEMBER, "ctrl+w")
    preview, name, _ = s.wait_preview(before)
    s.close_preview(preview)
    s.poll(lambda: not os.path.exists(s.file(name)), "the report file to be deleted")
    locks = [n for n in os.listdir(s.folder) if re.fullmatch(r"REP\d{3}\.Prn\.lock", n)]
    if locks:
        raise Failure(f"lock files left after the preview closed: {locks}")
    s.focus_main()
    s.keys("alt+a", "ctrl+w")
    s.answer_box("Return")  # "The document was saved as <folder>/AddressLabels.odt."
    s.expect_no_window(r"^Preview \. \. \.$", 1)
    labels = s.file("AddressLabels.odt")
    if labels not in s.opened() or not os.path.isfile(labels):
        raise Failure(f"documents opened: {s.opened()}")
    s.focus_main()
    s.keys("ctrl+t")
    s.wait_main_title(MAIN_TITLE + r"[^\[]*$")
    s.db.execute("UPDATE MASCUST SET FPRINTADD = NULL WHERE FCUSTCODE = '0101'")


def scenario_second_report_window_takes_the_typing(s):
    """Daily Collection stays open while the Advance received list opens: the date typed at once lands in
    the second window's first box, and its report carries it."""
    s.menu("alt+r", 5)
    s.wait_main_title(r"\[Daily Collection( \. \. \.)?\]$")
    s.menu("alt+r", 13)
    s.wait_main_title(r"\[Customer Advance List \. \. \.\]$")
    before = s.report_files()
    s.keys(*FROM_2024, *EVERY_MEMBER, "ctrl+w")
    preview, name, lines = s.wait_preview(before)
    if not any("Customer Advance List from 01/01/2024 to " in line for line in lines):
        raise Failure(f"the typed date is not in the report: {lines[:8]}")
    s.close_report_window(preview, name)
    s.wait_main_title(r"\[Daily Collection( \. \. \.)?\]$")
    s.keys("ctrl+t")
    s.wait_main_title(MAIN_TITLE + r"[^\[]*$")


# Loans enough for a report to run for some seconds: made when the cancel scenario starts, gone after it.
BULK_LOANS = 1000000


def scenario_long_report_is_cancelled(s):
    """A Datewise Issued List over a million loans: its progress dialog "Preparing report . . ." comes up,
    Escape cancels it; no report file or lock is left, no preview comes and the database is free; the
    window then previews at once as before."""
    day = "TIMESTAMP '2024-03-02 00:00:00'" if s.backend == "postgres" else "'2024-03-02 00:00:00'"
    s.db.execute(
        "INSERT INTO CIRCULATE (FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDAYS, FRENT, FFINE, FMISCFINE, FPAID, "
        "FDOCNO, FEMPCODE, FUSERISS) "
        f"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {BULK_LOANS}) "
        f"SELECT '0101', 'D', 'DH00002', {day}, 1, 10, 0, 0, 10, 'B' || i, 'E1', 'ADMIN' FROM n",
        seconds=300)  # a bulk load: on a machine busy with other tests it takes more than half a minute
    before = s.report_files()
    s.menu("alt+r", 0)
    s.wait_main_title(r"\[Datewise Issued List( \. \. \.)?\]$")
    s.keys(*FROM_2024, "ctrl+w")
    progress = s.wait_window(r"^Preparing report \. \. \.$")
    s.focus(progress)
    s.keys("Escape")
    s.wait_gone(progress)
    s.expect_no_window(r"^Preview \. \. \.$", 1)
    left = [name for name in os.listdir(s.folder) if name.startswith("REP")]
    if left:
        raise Failure(f"files left by the cancelled report: {left}")
    # The program holds no lock on them.
    s.db.execute("DELETE FROM CIRCULATE WHERE SUBSTR(FDOCNO, 1, 1) = 'B'", seconds=300)
    if s.backend == "postgres":
        # The program's sessions only: autovacuum may well be at work on the loans just removed.
        busy = s.rows("SELECT state FROM pg_stat_activity WHERE datname = 'KZ4' AND pid <> pg_backend_pid() "
                      "AND backend_type = 'client backend' AND state <> 'idle'")
        if busy:
            raise Failure(f"the program's sessions after the cancel: {busy}")
    s.focus_main()
    s.keys("ctrl+w")
    preview, name, lines = s.wait_preview(before)
    if not any("DH00001" in line for line in lines) or len(lines) > 1000:
        raise Failure(f"the report after the cancel: {lines[:12]}")
    s.close_report_window(preview, name)
    s.wait_main_title(MAIN_TITLE + r"[^\[]*$")


def scenario_web_export_writes_its_file(s):
    """Transactions, Export to Web: the purchase range, Ctrl+W; the file is written and told."""
    s.keys("alt+t", "e")
    s.wait_main_title(r"\[Export to Web \. \. \.\]$")
    s.keys(*FROM_2024, "ctrl+w")
    s.answer_box("Return")  # "Export Data Generated Successfully"
    s.focus_main()
    with open(s.file("WEBEXPORT.csv"), encoding="latin-1") as export:
        text = export.read()
    if "DH00001" not in text or "LAGAAN" not in text:
        raise Failure(f"the export: {text[:300]}")
    s.keys("ctrl+t")


def scenario_user_is_created_with_a_right(s):
    """Utilities, Security: F4, the name, the section, the first right ticked with Space, F6."""
    s.keys("alt+u", "s")
    s.wait_main_title(r"\[Permissions \. \. \.\]$")
    s.keys("F4")
    s.type("CLERK")
    s.keys("Return")
    s.type("COUNTER")
    s.keys("Return", "space", "F6")  # "Masters", the tree's first item, with all below it
    users = s.poll(lambda: s.rows("SELECT FSECTION, FPERMISSION FROM MASUSER WHERE FUSERNAME = 'CLERK'"),
                   "the new user's row")
    if users[0][0] != "COUNTER" or not users[0][1].startswith("N1*") or "N19*" not in users[0][1]:
        raise Failure(f"the new user: {users}")
    s.keys("ctrl+t")


def scenario_control_record_is_saved(s):
    """Utilities, Control: the shop's name typed over, Alt+S: the control row holds it and the window
    closes."""
    s.keys("alt+u", "c")  # a window that is not maximised: see the header
    s.keys("ctrl+a")  # the focus starts in "Org. Name"
    s.type("GALAXY VIDEOS")
    s.keys("alt+s")
    s.poll(lambda: s.rows("SELECT FUNIVNAME FROM CONTROL") == [("GALAXY VIDEOS",)], "the shop's new name")


def scenario_project_settings_back_to_the_defaults(s):
    """Utilities, Project Settings: Default writes the default colours over a changed screen colour; OK
    closes the dialog."""
    s.db.execute("UPDATE CONTROL SET FSCOL = '255'")
    s.menu("alt+u", 7)
    dialog = s.wait_window(r"^Project Settings \. \. \.$")
    s.focus(dialog)
    s.keys("alt+d")
    s.poll(lambda: s.rows("SELECT FSCOL, FFONT FROM CONTROL") == [("&H808000", "Tahoma")],
           "the default settings in the control row")
    s.keys("alt+o")
    s.wait_gone(dialog)
    s.focus_main()


def scenario_tables_are_indexed(s):
    """Utilities, Index Tables: all tables ticked, Index: the window closes by itself when done."""
    before = s.db.index_mark()
    s.keys("alt+u", "i", "alt+a", "alt+i")
    s.poll(lambda: s.db.index_mark() != before, "the indexes to be rebuilt")
    s.expect_no_window(PROGRAM_TITLE, 0.3)


class LocalSmsGateway:
    """A local SMS gateway that answers every request alike and keeps the requests' bodies."""

    def __init__(self, status, reason, reply):
        self.bodies = []
        gateway = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                gateway.bodies.append(self.rfile.read(int(self.headers.get("Content-Length", 0))))
                self.send_response(status, reason)
                self.send_header("Content-Type", "text/xml")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.address = f"http://127.0.0.1:{self.server.server_port}"

    @property
    def requests(self):
        return len(self.bodies)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def FailingSmsGateway():
    """A local SMS gateway that answers every request with HTTP 500 "Internal Server Error"."""
    return LocalSmsGateway(500, "Internal Server Error", b"<RESULT>internal error</RESULT>")


def set_setting(s, key, value):
    """Writes (or, with None, removes) a key of section APATH in the program's settings file."""
    path = s.file("Quellbar.INI")
    with open(path, newline="") as ini:
        lines = [line for line in ini.read().split("\r\n") if not line.upper().startswith(key.upper() + "=")]
    if value is not None:
        section = next(n for n, line in enumerate(lines) if line.strip().upper() == "[APATH]")
        lines.insert(section + 1, f"{key}={value}")
    with open(path, "w", newline="") as ini:
        ini.write("\r\n".join(lines))


def scenario_general_sms_refused_while_off_and_a_gateway_error(s):
    """Transactions, SMS, SMS General: a number and a message, Alt+S: with SMS not activated nothing is
    queued. Then SMS on and a gateway that answers HTTP 500: Alt+S shows the failure in one box (never
    "Message Sent Successfully"), and the message is logged as not sent and stays queued. Ctrl+F4 closes the
    window."""
    s.menu("alt+t", 9, "Down", "Return")
    s.type("9876543210")
    s.keys("Tab")
    s.type("NEW ARRIVALS TODAY")
    s.keys("alt+s")
    s.answer_box("Return")  # "SMS is not activated!!. Contact Administrator"
    s.focus_main()
    queued = s.rows("SELECT COUNT(*) FROM TMPSENDSMS")
    if queued != [("0",)]:
        raise Failure(f"messages queued while SMS is off: {queued}")

    switch = s.rows("SELECT FSMSACTIVE FROM CONTROL")[0][0]
    gateway = FailingSmsGateway()
    try:
        set_setting(s, "SMSGATEWAY", gateway.address)
        s.db.execute("UPDATE CONTROL SET FSMSACTIVE = 'T'")
        s.keys("alt+s")
        s.answer_box("Return")  # "500 Internal Server Error", then "0 of 1 messages were accepted; ..."
        s.expect_no_window(PROGRAM_TITLE, 1.0)
        s.focus_main()
        if gateway.requests != 1:
            raise Failure(f"requests to the gateway: {gateway.requests}")
        logged = s.rows("SELECT FCUSTCODE, FMOBILENO, FMESSAGE, FSTATUS FROM SMSLOG")
        if logged != [("U9999", "919876543210", "NEW ARRIVALS TODAY", "NOT SENT 500 Internal Server Error")]:
            raise Failure(f"the log after the gateway's error: {logged}")
        queued = s.rows("SELECT FMOBILENO FROM TMPSENDSMS")
        if queued != [("9876543210",)]:
            raise Failure(f"the queue after the gateway's error: {queued}")
    finally:
        gateway.close()
        set_setting(s, "SMSGATEWAY", None)
        s.db.execute("UPDATE CONTROL SET FSMSACTIVE = " + (f"'{switch}'" if switch else "NULL"))
    s.keys("ctrl+F4")


def change_password(s, old, new):
    s.menu("alt+u", 1)  # "&Password" shares its letter with "&Project Settings"
    s.type_password(old)
    s.keys("Return")
    s.type_password(new)
    s.keys("Return")
    s.type_password(new)
    s.keys("Return", "space")  # on to OK, and OK
    s.answer_box("Return")  # "Password has been changed Successfully"
    s.focus_main()
    s.keys("alt+c")  # Cancel closes the window


def scenario_password_is_changed_and_back(s):
    """Utilities, Password: the old password, the new one twice, OK; then the same back, which the
    window accepts only when the new one was stored."""
    before = s.rows("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = 'ADMIN'")
    change_password(s, PASSWORD, "other22")
    changed = s.rows("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = 'ADMIN'")
    if changed == before or not changed[0][0].startswith("pbkdf2-sha256$"):
        raise Failure(f"the stored password did not change: {changed}")
    change_password(s, "other22", PASSWORD)
    if s.rows("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = 'ADMIN'") == changed:
        raise Failure("the password did not change back")


def scenario_backup_writes_the_days_file(s):
    """Utilities, Backup Database: "Backup Taken Successfully" and the day's file in Bkp."""
    s.keys("alt+u", "b")
    s.answer_box("Return")
    s.focus_main()
    folder = s.file("Bkp")
    files = [name for name in os.listdir(folder) if re.fullmatch(r"KZ4\d{8}\.bak", name)] \
        if os.path.isdir(folder) else []
    if len(files) != 1 or os.path.getsize(os.path.join(folder, files[0])) == 0:
        raise Failure(f"backup files: {files}")


def scenario_restore_brings_back_the_backup(s):
    """Utilities, Restore Database: the day's backup file typed in, Alt+R, Yes to overwriting: the program
    tells the restore and starts again; a change made after the backup is gone, and the program, back at
    the sign-in by itself, signs in again."""
    s.db.execute("UPDATE MASLANG SET FLANGDESC = 'CHANGED' WHERE FLANGCODE = 'MR'")
    folder = s.file("Bkp")
    (backup,) = [name for name in os.listdir(folder) if re.fullmatch(r"KZ4\d{8}\.bak", name)]
    s.menu("alt+u", 5)
    dialog = s.wait_window(r"^Restore Database \. \. \.$")
    s.focus(dialog)
    s.type(os.path.join(folder, backup))
    s.keys("alt+r")
    s.answer_box("y")  # "Database already exists!!. Do you want to overwrite the existing one"
    s.answer_box("Return")  # "Restored Database Successfully!!. System will restart now!!"
    s.wait_restart()
    languages = s.rows("SELECT FLANGDESC FROM MASLANG WHERE FLANGCODE = 'MR'")
    if languages != [("MARATHI",)]:
        raise Failure(f"the language changed after the backup, after the restore: {languages}")
    sign_in(s)


# A member with two discs out for the return window, made when its scenario starts.
RETURN_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('R001', 'ASHA')",
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
    "VALUES ('D', 'DR00001', 'ANAND', 'HI', 'R001')",
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
    "VALUES ('D', 'DR00002', 'DEEWAR', 'HI', 'R001')",
    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
    "VALUES ('00001', 'R001', 'D', 'DR00001', '2024-03-12 00:00:00', 10, 'D')",
    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
    "VALUES ('00001', 'R001', 'D', 'DR00002', '2024-03-12 00:00:00', 10, 'D')",
]


def scenario_return_of_one_disc(s):
    """Ctrl+R, F4, the date as proposed, the member code: his two discs are listed; the first ticked with
    20 paid, F6, the confirm-user dialog answered by keys: one "D" row, the loan closed, the disc freed,
    the other disc still out."""
    for sql in RETURN_ROWS:
        s.db.execute(sql)
    counter = int(number(s.rows("SELECT FRECNO FROM CONTROL")[0][0]))
    receipt = f"{counter + 1:05d}"
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    s.type("r001")
    s.keys("Return")  # the discs are listed and the grid takes the focus on the first "Rec?"
    s.keys("space", "Tab")
    s.type("20")
    s.keys("Tab", "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: s.rows("SELECT FRECNO, FCUSTCODE, FMEDIACODE, FENTMODE, FUSERNAME FROM RECDETL "
                          "WHERE FCUSTCODE = 'R001'")
           == [(receipt, "R001", "DR00001", "D", "ADMIN")], "the receipt's ledger row")
    paid = [number(v) for (v,) in s.rows("SELECT FPAID FROM RECDETL WHERE FCUSTCODE = 'R001'")]
    if paid != [20.0]:
        raise Failure(f"paid on the receipt: {paid}")
    open_loans = s.rows("SELECT FMEDIACODE FROM CIRCULATE WHERE FCUSTCODE = 'R001' AND FDOR IS NULL")
    if open_loans != [("DR00002",)]:
        raise Failure(f"loans still open after the return: {open_loans}")
    holders = s.rows("SELECT FMEDIACODE, COALESCE(FTAKEN, '-') FROM MASMEDIA "
                     "WHERE FMEDIACODE IN ('DR00001', 'DR00002') ORDER BY FMEDIACODE")
    if holders != [("DR00001", "-"), ("DR00002", "R001")]:
        raise Failure(f"holders after the return: {holders}")
    counters = [number(v) for (v,) in s.rows("SELECT FRECNO FROM CONTROL")]
    if counters != [counter + 1.0]:
        raise Failure(f"receipt counter after the save: {counters}")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


# A member with two discs out on document 07001, for the return saved before and after a restart.
RESTART_RETURN_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('R004', 'SUDHA')",
    *(f"INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
      f"VALUES ('D', '{code}', '{name}', 'HI', 'R004')"
      for code, name in [("DR00007", "MASOOM"), ("DR00008", "IJAAZAT")]),
    *(f"INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
      f"VALUES ('07001', 'R004', 'D', '{code}', '2024-03-12 00:00:00', 10, 'D')"
      for code in ("DR00007", "DR00008")),
]


def scenario_return_saved_again_after_the_server_restarts(s):
    """Ctrl+R: one of the member's two discs taken back and saved; then (on the server) the server is
    restarted, its sessions ended, and the other disc is taken back by keys alone: its member loads, the
    confirm-user dialog signs, F6 saves it, with no message on the way. Each saved once."""
    for sql in RESTART_RETURN_ROWS:
        s.db.execute(sql)
    def returned():
        return s.rows("SELECT FMEDIACODE, FPAID FROM RECDETL WHERE FCUSTCODE = 'R004' ORDER BY FMEDIACODE")
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    for disc, paid, done in [("DR00007", "10", 1), ("DR00008", "15", 2)]:
        if done == 2:
            s.db.restart()
        s.keys("F4", "Return", "Return")
        s.type("r004")
        s.keys("Return")  # his discs still out are listed; the grid takes the focus on the first "Rec?"
        s.keys("space", "Tab")
        s.type(paid)
        s.keys("Tab", "F6")
        s.confirm_user()
        s.focus_main()
        s.poll(lambda: len(returned()) == done, f"the return of {disc}")
    if [(code, number(paid)) for code, paid in returned()] != [("DR00007", 10.0), ("DR00008", 15.0)]:
        raise Failure(f"the two returns: {returned()}")
    if s.rows("SELECT FMEDIACODE FROM CIRCULATE WHERE FCUSTCODE = 'R004' AND FDOR IS NULL"):
        raise Failure("a loan is still open after both returns")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


DOWN_RETURN_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('R005', 'MEENA')",
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
    "VALUES ('D', 'DR00009', 'ANKUR', 'HI', 'R005')",
    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
    "VALUES ('07002', 'R005', 'D', 'DR00009', '2024-03-12 00:00:00', 10, 'D')",
]


def scenario_return_member_typed_while_the_server_is_down(s):
    """(On the server.) Ctrl+R, F4: the server stops, the member is typed and Enter brings up the message
    box; the member box keeps the focus and the code. The server starts again: Enter in the box loads his
    disc, the grid takes the focus on its "Rec?", and the return is saved by keys alone."""
    if not isinstance(s.db, Postgres):
        return  # the embedded database has no server to stop
    for sql in DOWN_RETURN_ROWS:
        s.db.execute(sql)
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    s.db.script("halt")
    s.type("r005")
    s.keys("Return")
    box = s.wait_window(r"^Message$")  # "The database server cannot be reached. Please try again."
    s.focus(box)
    s.keys("Return")
    s.wait_gone(box)
    s.focus_main()
    s.db.script("resume")
    s.keys("Return")  # the member box still holds "R005": his disc is listed, the grid takes the focus
    s.keys("space", "Tab")
    s.type("10")
    s.keys("Tab", "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: [(code, number(paid)) for code, paid in s.rows(
        "SELECT FMEDIACODE, FPAID FROM RECDETL WHERE FCUSTCODE = 'R005'")] == [("DR00009", 10.0)],
           "the return of DR00009")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


def scenario_return_receipt_paid_typed_over(s):
    """Ctrl+R, F5: the receipt of the return above called up by its number and walked into the grid; its
    "Paid" of 20 is typed over with 5 and F6 saves the change: the receipt's row stores 5, not 205."""
    [(receipt,)] = s.rows("SELECT FRECNO FROM RECDETL WHERE FCUSTCODE = 'R001'")
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F5")
    s.type(receipt)
    s.keys("Return", "Return", "Return", "Return")  # the receipt loads; the date, movie id, member: the grid
    s.keys("Home", *["Right"] * 10)  # from "Doc. No." along the line to "Paid"
    s.type("5")
    s.keys("F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: [(r, number(p)) for r, p in s.rows("SELECT FRECNO, FPAID FROM RECDETL "
                                                        "WHERE FCUSTCODE = 'R001'")] == [(receipt, 5.0)],
           "the receipt's row paid 5")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


def scenario_return_paid_with_a_fraction_is_refused(s):
    """Ctrl+R, F4, the member's last disc ticked and 12.50 typed into "Paid": the point is refused as it is
    typed ("Paid takes whole rupees from 0 to 9999", caption "Message"), and the keys typed after it go to
    the message, so the cell keeps 12. Tab, F6 and the confirm-user dialog: the row stores 12, never 1250."""
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    s.type("r001")
    s.keys("Return")  # his one disc still out is listed; the grid takes the focus on its "Rec?"
    s.keys("space", "Tab")
    s.type("12.50")
    box = s.wait_window(r"^Message$")  # "Paid takes whole rupees from 0 to 9999"
    s.focus(box)
    s.keys("Return")
    s.wait_gone(box)
    s.focus_main()
    s.keys("Tab", "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: [number(p) for (p,) in s.rows("SELECT FPAID FROM RECDETL WHERE FCUSTCODE = 'R001' "
                                                  "AND FMEDIACODE = 'DR00002'")] == [12.0],
           "the return's row paid 12")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


# Receipt 08001 of a member who brought two discs back: DR00003 (document 00002) paid 30 in full, DR00004
# (document 00003) unpaid; both charged 30.
RECEIPT_CHANGE_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('R002', 'VIJAY')",
    *(f"INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE) VALUES ('D', '{code}', '{name}', 'HI')"
      for code, name in [("DR00003", "SHOLAY"), ("DR00004", "GUIDE")]),
    *(f"INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FFINE, "
      f"FEMPCODE, FUSERREC) VALUES ('{doc}', 'R002', 'D', '{code}', '2024-03-12 00:00:00', "
      f"'2024-03-15 00:00:00', 3, 10, 30, 'D', 'ADMIN')"
      for doc, code in [("00002", "DR00003"), ("00003", "DR00004")]),
    *(f"INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, "
      f"FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES ('08001', '2024-03-15 00:00:00', '{doc}', "
      f"'R002', 'D', '{code}', 30, 30, 0, {paid}, {30 - paid}, 'D', 'ADMIN')"
      for doc, code, paid in [("00002", "DR00003", 30), ("00003", "DR00004", 0)]),
]


def scenario_return_receipt_changed_in_one_save(s):
    """Ctrl+R, F5, receipt 08001: its first disc, paid 30, unticked with its "Paid" left at 30 is refused
    and nothing changes; "Paid" typed over with 0 and F6 again takes the disc off the receipt in that one
    save: its "D" row is gone, its loan open again and the disc back with the member."""
    for sql in RECEIPT_CHANGE_ROWS:
        s.db.execute(sql)
    def receipt():
        return [(code, number(paid)) for code, paid in
                s.rows("SELECT FMEDIACODE, FPAID FROM RECDETL WHERE FRECNO = '08001' ORDER BY FMEDIACODE")]
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F5")
    s.type("08001")
    s.keys("Return", "Return", "Return", "Return")  # the receipt loads; the date, movie id, member: the grid
    s.keys("Home", *["Right"] * 9, "space")  # from "Doc. No." along the first line to "Rec?": unticked
    s.keys("F6")
    s.confirm_user()
    s.answer_box("Return")  # "Money is booked on CD DR00003, it cannot be taken off the Receipt"
    s.focus_main()
    if receipt() != [("DR00003", 30.0), ("DR00004", 0.0)]:
        raise Failure(f"the receipt after the refused change: {receipt()}")
    s.keys("Right")  # on to "Paid" of the unticked line
    s.type("0")
    s.keys("F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: receipt() == [("DR00004", 0.0)], "the receipt without its first disc")
    loans = s.rows("SELECT FMEDIACODE FROM CIRCULATE WHERE FCUSTCODE = 'R002' AND FDOR IS NULL "
                   "AND FDAYS IS NULL")
    if loans != [("DR00003",)]:
        raise Failure(f"loans open again after the change: {loans}")
    holders = s.rows("SELECT FMEDIACODE, COALESCE(FTAKEN, '-') FROM MASMEDIA "
                     "WHERE FMEDIACODE IN ('DR00003', 'DR00004') ORDER BY FMEDIACODE")
    if holders != [("DR00003", "R002"), ("DR00004", "-")]:
        raise Failure(f"holders after the change: {holders}")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
    s.keys("ctrl+t")


# Receipt 08002 of a member who brought one disc back, DR00007 (document 00004), charged 30 and paid 30.
FIRST_CLICK_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('R003', 'MEERA')",
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE) VALUES ('D', 'DR00005', 'ROJA', 'HI')",
    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FFINE, "
    "FEMPCODE, FUSERREC) VALUES ('00004', 'R003', 'D', 'DR00005', '2024-03-12 00:00:00', "
    "'2024-03-15 00:00:00', 3, 10, 30, 'D', 'ADMIN')",
    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, "
    "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES ('08002', '2024-03-15 00:00:00', '00004', "
    "'R003', 'D', 'DR00005', 30, 30, 0, 30, 0, 'D', 'ADMIN')",
]


def scenario_return_first_click_from_the_header(s):
    """Ctrl+R, F5, receipt 08002 and Enter: the focus is in the date box. One click on the line's "Paid"
    puts the cursor there, and 0 typed at once is what F6 saves as paid. The cell's place on the screen
    is found first: the receipt walked into the grid, the cursor moved along the line onto "Paid" and on,
    then the window cancelled."""
    for sql in FIRST_CLICK_ROWS:
        s.db.execute(sql)
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F5")
    s.type("08002")
    s.keys("Return", "Return", "Return", "Return")  # the receipt loads; the date, movie id, member: the grid
    s.keys("Home", *["Right"] * 9)  # from "Doc. No." along the line to "Rec?"
    paid = s.place_shown_while(["Right"], ["Right"])  # onto "Paid", and on to "Disc."
    s.keys("F11")
    box = s.wait_window(r"^Cancel$")  # "Confirm cancel"
    s.focus(box)
    s.keys("Return")
    s.wait_gone(box)
    s.focus_main()
    s.keys("F5")
    s.type("08002")
    s.keys("Return")  # the receipt loads; the focus stays in the date box
    s.click(paid)
    s.type("0")
    s.keys("F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: [(number(p), number(b)) for p, b in s.rows("SELECT FPAID, FBALANCE FROM RECDETL "
                                                               "WHERE FRECNO = '08002'")] == [(0.0, 30.0)],
           "the receipt's row paid 0")
    s.expect_no_window(PROGRAM_TITLE, 0.5)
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
    s.type_password(PASSWORD)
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


def scenario_advance_saved_beside_collect_balance(s):
    """Collect Balance stays open behind the Advance window: after an advance is saved the Advance window
    stays in front, so the next F4 starts another advance (not a balance receipt)."""
    s.keys("ctrl+b")
    s.wait_main_title(r"\[Collect Balance \. \. \.\]$")
    s.keys("ctrl+d")
    s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    for amount in ("40", "60"):
        s.keys("F4", "Return")  # the date as proposed; on to the member
        s.type("0102")
        s.keys("Return")
        s.type(amount)
        s.keys("F6")
        s.confirm_user()
        s.answer_box("Return")  # "New Receipt No. is : ..."
        s.focus_main()
        s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    rows = s.rows("SELECT FCUSTCODE, FAMOUNT FROM RECDETL WHERE FENTMODE = 'A' AND FCUSTCODE = '0102' "
                  "ORDER BY FRECNO")
    if [(c, number(a)) for c, a in rows] != [("0102", 40.0), ("0102", 60.0)]:
        raise Failure(f"the advances saved beside Collect Balance: {rows}")
    s.keys("ctrl+t")
    s.wait_main_title(r"\[Collect Balance \. \. \.\]$")
    s.keys("ctrl+t")
    s.wait_main_title(MAIN_TITLE + r"[^\[]*$")


def scenario_closing_the_front_window_brings_back_the_one_used_last(s):
    """Return, Advance and Collect Balance opened in this order; Ctrl+T closes Collect Balance and the
    window used last before it, Advance, comes to the front (not Return, the oldest): the advance typed
    at once after F4 lands in it and is saved. Ctrl+T then brings Return back."""
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("ctrl+d")
    s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    s.keys("ctrl+b")
    s.wait_main_title(r"\[Collect Balance \. \. \.\]$")
    s.keys("ctrl+t")
    s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    s.keys("F4", "Return")  # the date as proposed; on to the member
    s.type("0301")
    s.keys("Return")
    s.type("25")
    s.keys("F6")
    s.confirm_user()
    s.answer_box("Return")  # "New Receipt No. is : ..."
    s.focus_main()
    rows = s.rows("SELECT FCUSTCODE, FAMOUNT FROM RECDETL WHERE FENTMODE = 'A' AND FCUSTCODE = '0301'")
    if [(c, number(a)) for c, a in rows] != [("0301", 25.0)]:
        raise Failure(f"the advance typed after Collect Balance was closed: {rows}")
    s.keys("ctrl+t")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("ctrl+t")
    s.wait_main_title(MAIN_TITLE + r"[^\[]*$")


def scenario_member_list_spreadsheet(s):
    """Masters, Master Listing, Customer: category "D", range "0" (the whole range), Ctrl+W: the sheet is kept
    in the shop's folder, handed to the desktop's opener (here one that ends at once, as a text browser
    would) and the clerk told where it is ("The spreadsheet was saved as ..."), then "Generated
    Successfully" is shown; the sheet is still there after the opener ended."""
    # Master Listing, the item above Barcode Labels, the last; then the submenu's last item.
    s.keys("alt+m", "Up", "Up", "Right", "Up", "Return")
    s.wait_main_title(r"\[Customers List \. \. \.\]$")
    s.type("d")
    s.keys("Return")
    s.type("0")
    s.keys("Return", "ctrl+w")
    s.answer_box("Return")  # "The spreadsheet was saved as <folder>/MASCUSTLIST.xlsx."
    s.answer_box("Return")  # "Generated Successfully"
    books = s.poll(lambda: [d for d in s.opened() if d.endswith(".xlsx")], "the spreadsheet to be opened")
    if books != [s.file("MASCUSTLIST.xlsx")] or not os.path.isfile(books[0]):
        raise Failure(f"documents opened: {books}, kept: {os.path.isfile(books[0])}")
    with zipfile.ZipFile(books[0]) as book:
        strings = book.read("xl/sharedStrings.xml").decode()
    for text in ("Sl.No.", "9001", "KAVYA RAO", "0982000001"):
        if text not in strings:
            raise Failure(f"{text!r} is not in the sheet: {strings}")
    s.focus_main()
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


# What the run itself keeps in the program folder, beside what the program writes there.
HARNESS_FILES = {"discovane", "tools", "program.log", "xvfb.log", "Xvfb_screen0", "opened.list", "failure.xwd"}


def scenario_the_shops_files_are_its_users_alone(s):
    """After a day's work (issues, returns, reports, a backup and a restore, a spreadsheet, a photo), every
    file and folder the program wrote in its folder is its user's alone, and so are the documents it handed
    to the desktop's program and their folders; the settings file the run wrote readable by all before the
    first start is too."""
    open_to_others = []
    for folder, dirs, files in os.walk(s.folder):
        if folder == s.folder:
            dirs[:] = [d for d in dirs if d not in HARNESS_FILES and not d.startswith("xdg-")]
            files = [f for f in files if f not in HARNESS_FILES]
        for name in dirs + files:
            path = os.path.join(folder, name)
            if os.lstat(path).st_mode & 0o077:
                open_to_others.append(f"{os.path.relpath(path, s.folder)} {oct(os.lstat(path).st_mode & 0o777)}")
    for document in s.opened():
        for path in (document, os.path.dirname(document)):
            if os.path.exists(path) and os.stat(path).st_mode & 0o077:
                open_to_others.append(f"{path} {oct(os.stat(path).st_mode & 0o777)}")
    if open_to_others:
        raise Failure(f"open to other users: {open_to_others}")


def scenario_server_login_is_an_ordinary_role(s):
    """On a server set up by the shop-server script the counter works as "SA", which is no superuser and
    may create no roles: every later scenario (saves, reports, backup, restore, re-index) runs with only
    the rights a shop's server gives."""
    if s.backend != "postgres":
        return
    role = s.rows("SELECT current_user, rolsuper, rolcreaterole FROM pg_roles WHERE rolname = current_user")
    if role != [("SA", "f", "f")]:
        raise Failure(f"the counter's login on the server: {role}")


# Scenarios kept in modules of their own import this module's helpers by its name.
sys.modules.setdefault("e2e", sys.modules[__name__])
import barcodes  # noqa: E402
import glance  # noqa: E402
import imports  # noqa: E402
import receipt_printer  # noqa: E402
import move_to_server  # noqa: E402
import reservations  # noqa: E402
from scenarios_server_down import scenario_issue_saved_once_after_the_server_is_back  # noqa: E402

SCENARIOS = [
    scenario_server_login_is_an_ordinary_role,
    scenario_media_register_pick_list_and_new_disc,
    scenario_code_table_saves_a_row,
    scenario_rent_beyond_its_column_is_refused,
    scenario_preview_of_a_list,
    scenario_member_register_adds_a_member,
    scenario_member_register_walked_to_its_last_box,
    scenario_member_search_edits_a_member,
    scenario_issue_lends_two_discs,
    scenario_pending_search_prints_a_members_list,
    scenario_issue_lines_closed_with_f4,
    scenario_advance_is_taken,
    scenario_return_of_one_disc,
    scenario_return_receipt_paid_typed_over,
    scenario_return_paid_with_a_fraction_is_refused,
    scenario_return_receipt_changed_in_one_save,
    scenario_return_first_click_from_the_header,
    scenario_return_saved_again_after_the_server_restarts,
    scenario_return_member_typed_while_the_server_is_down,
    scenario_issue_saved_once_after_the_server_is_back,
    scenario_balance_is_collected,
    scenario_advance_saved_beside_collect_balance,
    scenario_closing_the_front_window_brings_back_the_one_used_last,
    scenario_membership_is_cancelled,
    scenario_report_windows_preview,
    scenario_address_labels_after_a_preview,
    scenario_second_report_window_takes_the_typing,
    scenario_long_report_is_cancelled,
    scenario_web_export_writes_its_file,
    scenario_member_list_spreadsheet,
    scenario_user_is_created_with_a_right,
    scenario_control_record_is_saved,
    scenario_project_settings_back_to_the_defaults,
    scenario_tables_are_indexed,
    scenario_general_sms_refused_while_off_and_a_gateway_error,
    scenario_password_is_changed_and_back,
    scenario_backup_writes_the_days_file,
    scenario_restore_brings_back_the_backup,  # it starts the program again and signs in again
    *glance.scenarios(sys.modules[__name__]),
    *barcodes.scenarios(sys.modules[__name__]),
    *imports.scenarios(sys.modules[__name__]),
    *receipt_printer.scenarios(sys.modules[__name__]),
    *reservations.scenarios(sys.modules[__name__]),  # it ends the program and signs in again
    # On the embedded database: the shop moved to a server, the program starting again there; the scenarios
    # after it work on the server.
    *move_to_server.scenarios(sys.modules[__name__]),
    scenario_the_shops_files_are_its_users_alone,
    scenario_exit_through_the_menu,  # last: it ends the program
]


# ---- the run


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--backend", choices=["sqlite", "postgres"], required=True)
    parser.add_argument("--keep", action="store_true", help="keep the program folder")
    parser.add_argument("--only", help="run only the scenarios whose names hold one of these texts "
                                       "(split by commas)")
    parser.add_argument("--far", type=int, metavar="MS",
                        help="on the server: reach it through the relay at this round trip, keys at a person's pace")
    parser.add_argument("--relay", help="the relay program (tests/relay's delay_relay), for --far")
    parser.add_argument("--wm", choices=["openbox", "xfwm4", "none"], default="none",
                        help="run under this window manager")
    parser.add_argument("--pace", type=int, metavar="MS", help="type every key MS milliseconds apart")
    args = parser.parse_args()
    if args.far is not None and (args.backend != "postgres" or not args.relay):
        parser.error("--far runs on the server (--backend postgres) and needs --relay")

    tools = ("Xvfb", "xdotool") + (("psql",) if args.backend == "postgres" else ())
    if args.wm != "none":
        import desktop
        tools += tuple(desktop.WindowManager.BINARIES[args.wm]) + ("xprop",)
    for tool in tools:
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if args.backend == "postgres" and not os.environ.get("KZ4_TEST_PG_SERVER"):
        print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
        return SKIP

    folder = tempfile.mkdtemp(prefix=f"kz4-e2e-{args.backend}-")
    display = Display(folder)  # a kept folder keeps the failure's screen too
    manager = None
    session = None
    step = "setting up"
    started = time.monotonic()
    try:
        relay = Relay(args.relay, args.far) if args.far is not None else None
        if args.wm != "none":
            manager = desktop.WindowManager(args.wm, display, folder)
        session = Session(os.path.abspath(args.program), args.backend, display, folder, far=relay)
        if args.pace is not None:
            session.key_delay = session.type_delay = str(args.pace)
        for step, run in [("first start", first_start), ("first hour", first_hour), ("seed", None),
                          ("sign-in", sign_in)] + \
                         [(scenario.__name__, scenario) for scenario in SCENARIOS
                          if not args.only or any(o in scenario.__name__ for o in args.only.split(","))]:
            if run is None:
                for sql in SEED:
                    session.db.execute(sql)
                continue
            began = time.monotonic()
            run(session)
            print(f"PASS {step} ({time.monotonic() - began:.1f} s)", flush=True)
        far = f" through the relay at a {args.far} ms round trip" if args.far is not None else ""
        wm = f" under {args.wm}" if args.wm != "none" else ""
        print(f"All scenarios passed on {args.backend}{far}{wm} in {time.monotonic() - started:.1f} s")
        return 0
    except Failure as failure:
        print(f"FAIL {step}: {failure}")
        if session is not None:
            print(f"windows on the screen: {session.window_titles()}")
            if args.keep and os.path.exists(session.file("Xvfb_screen0")):
                shutil.copyfile(session.file("Xvfb_screen0"), session.file("failure.xwd"))
            session.kill()
            for log, title in ((session.log, "program"), (session.file("xvfb.log"), "Xvfb")):
                if os.path.exists(log):
                    with open(log, errors="replace") as output:
                        print(f"---- {title} output\n" + output.read()[-4000:])
        return 1
    finally:
        if session is not None:
            session.kill()
            session.db.close()
        if manager is not None:
            manager.stop()
        display.stop()
        if args.keep:
            print(f"program folder kept: {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
