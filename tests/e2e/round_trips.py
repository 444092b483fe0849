#!/usr/bin/env python3
"""The round trips of every action of a counter, counted on the real program.

    round_trips.py --program build/src/app/discovane --relay build/tests/relay/delay_relay [--keep]

The built program runs under its own virtual display (e2e.py's harness), on a server of the run's own that
takes connections over TLS alone, reached through the tests' relay (tests/relay) without a delay; the relay
writes each turn of the conversation to a log as it passes (delay_relay --log). A clerk's actions are then
walked by keys: the start until the sign-in dialog, the sign-in, every menu item that opens a window, each
window's lookups (a member, a disc, an employee, a category, a receipt, the F1 pick-list), the four saves
with their confirm dialog, two reports twice each, Shop at a Glance, the backup and Exit.

Each action is counted from its first key until the program is idle again: the window or dialog it brings
up is on the screen, and for half a second (a second after keys that bring up nothing to wait for) no byte
has passed the relay and the program has used (next to) no processor time. A round trip is a turn of a
connection's conversation: the client speaks after the server spoke last (or for the first time), the
server answers. The run prints one line an action (its
round trips, the connections it opened, its bound) and the statements the server logged for each action
past its bound, and fails (1) when one is past it. The bounds:
  - a connection: the opening its protocol needs (TLS, then the password's exchange: counted once at the
    run's start on a connection psql opens through the same relay) and at most one exchange of set-up; no
    connection thrown away, and its TLS handshake said once (the backup's, pg_dump's own, left out);
  - the start until the sign-in dialog: one connection, and at most one exchange after it; the connection
    opened and set up while the splash waits its second (half a second or more before that exchange);
  - the sign-in until the main window is idle: at most 2 round trips, and no connection opened;
  - a window opened, a lookup with its dialogs, a receipt called up: 1 round trip;
  - a line's category in the Issue window, ticking and moving between the lines of the Return window: none;
  - a save from the confirm dialog's OK until the window is idle: 2 round trips;
  - a report window opened: 1 round trip, the first of a session opening the reports' connection beside
    it (its opening and one exchange of set-up), never again;
  - a report: at most 2 round trips and no connection (its connection opened with its window), the next
    reading nothing of the database's catalogue;
  - Shop at a Glance: at most 3 round trips of waiting (its parts read on connections of their own at once:
    the most any one of them makes).
Actions without a bound of their own (the keys between them, the backup, Exit) are shown without one.
Skipped (77) without Xvfb, xdotool or psql, and without the suite's PostgreSQL test server.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
from e2e import MAIN_TITLE, PASSWORD, PROGRAM_TITLE, Failure  # noqa: E402

SKIP = 77
QUIET = 0.5  # seconds without a byte through the relay, for the program to be idle
# ... after keys that bring up nothing to wait for: time for a loaded machine to take the keys at all
QUIET_WITHOUT_SIGN = 1.0
QUIET_TICKS = 3  # the program's processor time within those, in clock ticks (10 ms), at most
IDLE_TIMEOUT = 60  # seconds an action may take to become idle
SSL_REQUEST = "0000000804d2162f"  # the first 8 bytes of a client asking for TLS
# A statement that reads the database's catalogue, which a report's next run has no need of.
CATALOGUE = re.compile(r"\b(pg_indexes|pg_catalog|pg_class|pg_attribute|information_schema)\b", re.IGNORECASE)


def retried_hello(head):
    """A client's turn that says its TLS handshake again: a second ClientHello, after the server asked for
    another key share (HelloRetryRequest); it comes behind the compatibility ChangeCipherSpec record."""
    return head.startswith("1403030001011603")

# A member with three discs out on document 00031, whose lines the return ticks one after another.
THREE_DISCS_ROWS = [
    "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('R031', 'MEERA')",
    *(f"INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
      f"VALUES ('D', '{code}', '{name}', 'HI', 'R031')"
      for code, name in [("DR00031", "SHOLAY"), ("DR00032", "MASOOM"), ("DR00033", "IJAAZAT")]),
    *(f"INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
      f"VALUES ('00031', 'R031', 'D', '{code}', '2024-03-12 00:00:00', 10, 'D')"
      for code in ["DR00031", "DR00032", "DR00033"]),
]

# Rows the walk needs beside e2e.py's: a member with two discs out on document 00001, for the return; the
# document counter past the documents there are, so that the save draws a free number.
WALK_ROWS = e2e.SEED + e2e.RETURN_ROWS + THREE_DISCS_ROWS + ["UPDATE CONTROL SET FDOCNO = '09001'"]

# The menu items that open a window: (the item's words, the menu's key, its index there, keys in its submenu).
MENU_WINDOWS = [
    ("Masters, Media Category", "alt+m", 0), ("Masters, Movie Type", "alt+m", 1),
    ("Masters, Language", "alt+m", 2), ("Masters, Rental Details", "alt+m", 3), ("Masters, Prefix", "alt+m", 4),
    ("Masters, Media", "alt+m", 6), ("Masters, Customer", "alt+m", 7), ("Masters, Employees", "alt+m", 8),
    ("Masters, Profession", "alt+m", 9), ("Masters, Listing, Media", "alt+m", 10, "Down", "Down", "Down", "Return"),
    ("Masters, Listing, Customer", "alt+m", 10, "Down", "Down", "Down", "Down", "Return"),
    ("Masters, Barcode Labels", "alt+m", 11),
    ("Transactions, Issue", "alt+t", 0), ("Transactions, Return", "alt+t", 1),
    ("Transactions, Collect Advance", "alt+t", 2), ("Transactions, Collect Balance", "alt+t", 3),
    ("Transactions, Search Pending CDs", "alt+t", 4), ("Transactions, Search Media", "alt+t", 5),
    ("Transactions, Search Customer", "alt+t", 6), ("Transactions, Membership Cancellation", "alt+t", 7),
    ("Transactions, Export to Web", "alt+t", 8), ("Transactions, SMS, Update Mobile No.s", "alt+t", 9, "Return"),
    ("Transactions, SMS, SMS General", "alt+t", 9, "Down", "Return"), ("Transactions, Reservations", "alt+t", 10),
    *((f"Reports, {name}", "alt+r", index) for index, name in enumerate(
        ["Datewise Issued List", "Datewise Received List", "Customerwise List", "Mediawise List",
         "Mediawise History", "Daily Collection", "Home Delivery Customers List", "Home Delivery Issued List",
         "Home Delivery List (Received)", "Mediawise Profit", "Balance List", "Membership Cancelled List",
         "Customerwise Walk In History", "Advance received list", "Ledger"])),
    ("Reports, Reservations", "alt+r", 16),
    ("Utilities, Control", "alt+u", 0), ("Utilities, Password", "alt+u", 1), ("Utilities, Security", "alt+u", 2),
    ("Utilities, Restore Database", "alt+u", 5), ("Utilities, Index Tables", "alt+u", 6),
    ("Utilities, Project Settings", "alt+u", 7), ("Utilities, Import", "alt+u", 9),
    ("Utilities, Receipt Printer", "alt+u", 10), ("Utilities, Move the shop to a server", "alt+u", 11),
    ("Utilities, Save the shop as an embedded database", "alt+u", 12),
]

# The menu's windows that are report windows whose rows are read as they come: the first of a session opens
# the connection they come through beside the window (the reservations' report reads its rows whole).
REPORT_WINDOWS = {
    "Masters, Listing, Media", "Masters, Listing, Customer", "Transactions, Export to Web",
    *(f"Reports, {name}" for name in
      ["Datewise Issued List", "Datewise Received List", "Customerwise List", "Mediawise List",
       "Mediawise History", "Daily Collection", "Home Delivery Customers List", "Home Delivery Issued List",
       "Home Delivery List (Received)", "Mediawise Profit", "Balance List", "Membership Cancelled List",
       "Customerwise Walk In History", "Advance received list", "Ledger"]),
}
# Between the start's connection, set up while the splash waits its second, and the exchange after it, in
# seconds at least (set up after the second, the connection's last turn and that exchange come together).
SPLASH_OVERLAP = 0.5

BACKUP = "Backup Database (pg_dump)"
FROM_2024 = [*"01012024", "Return", "Return"]
EVERY_MEMBER = ["0", "Return", "Return"]


# ---- the conversation as the relay logged it, and the statements as the server logged them


class LoggedRelay(e2e.Relay):
    """The relay without a delay, each turn of its connections written to a log (delay_relay --log)."""

    def __init__(self, program, log):
        super().__init__(program, 0)
        self.log = log

    def start(self, server):
        self.process = subprocess.Popen([self.program, "--to", server, "--delay", "0", "--log", self.log],
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        if not line.isdigit():
            self.stop()
            raise Failure(f"the relay did not start: {line!r}")
        self.port = line


class Conversation:
    """The relay's log read from a mark on: the connections opened and closed, each turn with its
    connection and first bytes."""

    def __init__(self, path):
        self.path = path

    def mark(self):
        return os.path.getsize(self.path)

    def since(self, mark, until=None):
        with open(self.path) as log:
            log.seek(mark)
            text = log.read(None if until is None else until - mark)
        # a line the relay was writing at the mark belongs to the next look
        lines = text[:text.rfind("\n") + 1].splitlines()
        opened, closed, turns = [], [], []
        for line in lines:
            part = line.split()
            if part[0] == "open":
                opened.append(int(part[2]))
            elif part[0] == "close":
                closed.append(int(part[2]))
            elif part[0] == "turn":
                turns.append((int(part[2]), part[5] if len(part) > 5 else ""))
        return opened, closed, turns

    def turn_times(self, mark):
        """The times of the turns from a mark on, in seconds of the monotonic clock."""
        with open(self.path) as log:
            log.seek(mark)
            text = log.read()
        lines = text[:text.rfind("\n") + 1].splitlines()
        return [float(line.split()[1]) / 1000 for line in lines if line.startswith("turn ")]


class ServerLog:
    """The statements the server logs (log_statement = all, set by its superuser through the socket in
    the cluster's folder), from a mark on."""

    def __init__(self, db):
        folder = db.script_env["KZ4_PG_DIR"]
        self.path = os.path.join(folder, "server.log")
        command = ["psql", "-X", "-q", "-h", folder, "-p", db.port, "-U", "postgres", "-d", "postgres",
                   "-c", "ALTER SYSTEM SET log_statement = 'all'", "-c", "SELECT pg_reload_conf()"]
        if os.geteuid() == 0:
            command = ["runuser", "-u", "postgres", "--", *command]
        self.on = subprocess.run(command, capture_output=True, timeout=60).returncode == 0

    def mark(self):
        return os.path.getsize(self.path) if self.on else 0

    def since(self, mark):
        if not self.on:
            return ["(the server's log of statements could not be turned on)"]
        with open(self.path, errors="replace") as log:
            log.seek(mark)
            text = log.read()
        found = []
        for line in text.splitlines():
            match = re.search(r"LOG:\s+(?:statement|execute [^:]*): (.*)$", line)
            if match:
                found.append(match.group(1))
            elif line.startswith("\t") and found:
                found[-1] += " " + line.strip()
        return [" ".join(s.split())[:160] for s in found]


def protocol_turns(relay, conversation, db):
    """The turns a connection's opening takes (TLS and the password's exchange) through the relay: psql
    connects as the program does (verify-full with the shop's authority) and runs one statement; of its
    turns one is the statement and one the goodbye. The fewest of three openings."""
    counts = []
    for _ in range(3):
        mark = conversation.mark()
        subprocess.run(["psql", "-X", "-q", "-A", "-t", "-c", "SELECT 1",
                        f"host=127.0.0.1 port={relay.port} dbname=KZ4 user=SA sslmode=verify-full "
                        f"sslrootcert={db.authority}"],
                       env=dict(db.env), capture_output=True, timeout=60, check=True)
        time.sleep(QUIET)
        _, _, turns = conversation.since(mark)
        counts.append(len(turns) - 2 - sum(1 for _, head in turns if retried_hello(head)))
    return min(counts)


# ---- the walk


def cpu_ticks(pid):
    """The processor time the process has used, in clock ticks; None once it has ended."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
    except FileNotFoundError:
        return None
    if fields[0] == b"Z":
        return None
    return int(fields[11]) + int(fields[12])


class Row:
    def __init__(self, name, kind, opened, closed, turns, statements, opening):
        self.name, self.kind, self.statements = name, kind, statements
        self.opened, self.closed, self.turns = opened, closed, turns
        by_connection = {}
        for connection, _ in turns:
            by_connection[connection] = by_connection.get(connection, 0) + 1
        self.by_connection = by_connection
        self.count = len(turns)
        self.bound, self.over = self.judge(opening)

    def judge(self, opening):
        """(the bound in words, why it is passed or None)."""
        n, new = self.count, len(self.opened)
        setup = opening + 1  # a connection's opening and at most one exchange of set-up
        if self.kind == "start":
            over = None if new == 1 and n <= setup + 1 and not self.closed else "more than one connection " \
                "or more than one exchange after it"
            return f"1 connection, {setup + 1}", over
        if self.kind == "sign-in":
            return "2, no connection", None if new == 0 and n <= 2 else "past it"
        if self.kind == "one":
            return "1", None if new == 0 and n <= 1 else "past it"
        if self.kind == "none":
            return "0", None if new == 0 and n == 0 else "past it"
        if self.kind == "save":
            return "2", None if new == 0 and n <= 2 else "past it"
        if self.kind == "report window":
            own = sum(count for c, count in self.by_connection.items() if c not in self.opened)
            alongside = all(self.by_connection.get(c, 0) <= setup for c in self.opened)
            return f"1 (+{setup} beside it, once)", \
                None if new <= 1 and own <= 1 and alongside and not self.closed else "past it"
        if self.kind == "first report":
            return "2, no connection", None if new == 0 and n <= 2 and not self.closed else "past it"
        if self.kind == "next report":
            catalogue = [s for s in self.statements if CATALOGUE.search(s)]
            if catalogue:
                return "2, no catalogue read", f"reads the database's catalogue again: {catalogue[0]}"
            return "2, no connection", None if new == 0 and n <= 2 and not self.closed else "past it"
        if self.kind == "glance":
            waiting = max([count - (setup if c in self.opened else 0) for c, count in self.by_connection.items()],
                          default=0)
            self.count_shown = f"{n} ({waiting} waiting)"
            return "3 waiting", None if waiting <= 3 else "past it"
        return "-", None

    def shown(self):
        count = getattr(self, "count_shown", str(self.count))
        return count + (f", {len(self.opened)} connection{'s' if len(self.opened) > 1 else ''}"
                        if self.opened else "")


class Walk:
    def __init__(self, session, conversation, server_log, opening):
        self.s = session
        self.conversation = conversation
        self.server_log = server_log
        self.opening = opening
        self.rows = []
        self.heads = {}  # each connection's turns' first bytes, over the whole walk
        self.closed_at = {}  # a connection closed: in which action
        self.opened_in = {}  # a connection opened: in which action
        self.baseline = set()  # the windows on the screen once signed in
        self.menu = True  # every menu item's window walked
        self.reports_connection_in = None  # the action that opened the reports' connection

    def idle(self, quiet=QUIET):
        """Waits until for `quiet` seconds no byte has passed the relay and the program has used next to no
        processor time."""
        pid = self.s.process.pid
        end = time.monotonic() + IDLE_TIMEOUT
        size, ticks, since = self.conversation.mark(), cpu_ticks(pid) or 0, time.monotonic()
        while True:
            time.sleep(0.05)
            now_size, now_ticks, now = self.conversation.mark(), cpu_ticks(pid), time.monotonic()
            if now_ticks is None:  # the program has ended: the relay's last bytes have passed
                if now_size == size and now - since >= quiet:
                    return
                now_ticks = ticks
            if now_size != size or now_ticks - ticks > QUIET_TICKS:
                size, ticks, since = now_size, now_ticks, now
            elif now - since >= quiet:
                return
            if now > end:
                raise Failure(f"the program was not idle within {IDLE_TIMEOUT} s")

    def step(self, name, kind, act, ready=None):
        """One action: `act` sends its keys, `ready` waits for what it brings up; then until idle."""
        mark, log_mark = self.conversation.mark(), self.server_log.mark()
        act()
        result = ready() if ready else None
        shown = self.conversation.mark()
        self.idle(QUIET if ready else QUIET_WITHOUT_SIGN)
        opened, closed, turns = self.conversation.since(mark)
        before_shown = len(self.conversation.since(mark, shown)[2])
        for connection, head in turns:
            self.heads.setdefault(connection, []).append(head)
        for connection in closed:
            self.closed_at[connection] = name
        for connection in opened:
            self.opened_in[connection] = name
        row = Row(name, kind, opened, closed, turns, self.server_log.since(log_mark), self.opening)
        if kind == "sign-in":
            row.count_shown = f"{row.count} ({before_shown} before the window)"
        self.reports_connection_once(row)
        self.rows.append(row)
        print(f"{name:<58} {row.shown():>20}  {row.bound:<22} {'PAST' if row.over else ''}", flush=True)
        return result

    def reports_connection_once(self, row):
        """The reports' connection is opened by the first report window of a session alone."""
        if row.kind != "report window" or not row.opened:
            return
        if self.reports_connection_in is None:
            self.reports_connection_in = row.name
        elif not row.over:
            row.over = f"opens the reports' connection again (opened at {self.reports_connection_in})"

    def keys(self, name, kind, *keys, ready=None):
        return self.step(name, kind, lambda: self.s.keys(*keys), ready)

    def connections_row(self):
        """Every connection the walk opened (but the backup's, pg_dump's own): TLS asked for first and once,
        its handshake said once, none thrown away before its work (closed within its opening's turns)."""
        wrong = []
        for connection, heads in sorted(self.heads.items()):
            if self.opened_in.get(connection) == BACKUP:
                continue  # pg_dump's own, left as it is
            if heads[0] != SSL_REQUEST:
                wrong.append(f"connection {connection} began without asking for TLS ({heads[0]})")
            if heads.count(SSL_REQUEST) > 1:
                wrong.append(f"connection {connection} asked for TLS twice")
            if any(retried_hello(head) for head in heads):
                wrong.append(f"connection {connection} said its TLS handshake twice (the server asked for "
                             f"another key share)")
            if connection in self.closed_at and len(heads) <= self.opening + 1 and \
                    self.closed_at[connection] != "Exit":
                wrong.append(f"connection {connection} closed after {len(heads)} turns "
                             f"({self.closed_at[connection]})")
        return wrong


def wait_window(s, title):
    return lambda: s.wait_window(title)


def change_of(s, before_title, before_windows):
    """What a menu item brought up: ("title", None) for a maximised child window (the main window's title
    changed), ("window", id) for a dialog or message box, or (None, None) when nothing showed within 3
    seconds: a child window that is not maximised shows nowhere outside the program."""
    def seen():
        title = s.xdotool("getwindowname", s.main, check=False).strip()
        if title != before_title:
            return ("title", None)
        new = s.visible(".") - before_windows
        return ("window", sorted(new)[0]) if new else None

    def wait():
        end = time.monotonic() + 3
        while time.monotonic() < end:
            what = seen()
            if what:
                return what
            time.sleep(0.05)
        return (None, None)
    return wait


def close_what_opened(walk, name, what, opened_title):
    """Closes what a menu item brought up: a dialog or box with Esc, a child window with Ctrl+F4 (a
    question whether to keep what was typed answered No)."""
    s = walk.s
    kind, window = what
    if kind == "window":
        s.focus(window)
        walk.keys(f"  closed ({name})", "info", "Escape", ready=lambda: s.wait_gone(window))
    else:
        close_child(walk, name, opened_title if kind == "title" else None)
    answer_questions(walk, name)


def close_child(walk, name, opened_title=None):
    """Ctrl+T, the windows' own Exit, closes the maximised child window in front; where it does not (SMS
    General, a receipt called up), Ctrl+F4 does. A maximised child window (`opened_title` given) is waited for until
    no child window shows in the main window's title: the walk keeps one window open at a time."""
    s = walk.s
    s.focus_main()
    if opened_title is None:  # not maximised: the administration windows, which Ctrl+F4 closes
        walk.keys(f"  closed ({name})", "info", "ctrl+F4")
        answer_questions(walk, name)
        return
    walk.keys(f"  closed ({name})", "info", "ctrl+t")
    answer_questions(walk, name, "n")
    if "[" in s.xdotool("getwindowname", s.main).strip():
        walk.keys(f"  closed ({name}) with Ctrl+F4", "info", "ctrl+F4")
        answer_questions(walk, name, "n")
    s.wait_main_title(MAIN_TITLE + r"[^\[]*$")


def answer_questions(walk, name, answer="Escape"):
    s = walk.s
    for _ in range(3):
        extra = s.visible(".") - walk.baseline
        if not extra:
            break
        box = sorted(extra)[0]
        s.focus(box)
        walk.keys(f"  {name}: a box answered", "info", answer, ready=lambda: s.wait_gone(box))
    s.focus_main()


def confirm_and_save(walk, what):
    """The confirm-user dialog that F6 brought up: the user as proposed, the password typed, then OK
    (counted from the Enter on the password, which moves on to OK and presses it)."""
    s = walk.s
    dialog = walk.keys(f"{what}: F6 until the confirm dialog", "one", "F6",
                       ready=wait_window(s, r"^Confirm Password \. \. \.$"))
    s.focus(dialog)
    walk.step(f"  {what}: user and password typed", "info",
              lambda: (s.keys("Return"), s.type_password(PASSWORD)))
    walk.keys(f"{what} saved, from the confirm's OK", "save", "Return", "Return",
              ready=lambda: s.wait_gone(dialog))


def walk_everything(walk):
    s = walk.s
    # The start until the sign-in dialog.
    start_mark = walk.conversation.mark()
    walk.step("start, until the sign-in dialog", "start", lambda: s.start(),
              ready=lambda: (s.wait_window(PROGRAM_TITLE), s.wait_window(r"^Sign Up")))
    connected_within_the_second(walk, start_mark)
    dialog = sorted(s.visible(r"^Sign Up"))[0]
    s.focus(dialog)
    walk.step("sign-in, until the main window is idle", "sign-in",
              lambda: (s.keys("Down", "Return"), s.type_password(PASSWORD), s.keys("Return")),
              ready=lambda: setattr(s, "main", s.wait_window(MAIN_TITLE)))
    s.focus_main()
    walk.baseline = s.visible(".")

    # Every menu item that opens a window.
    for name, opener, index, *then in (MENU_WINDOWS if walk.menu else []):
        before_title = s.xdotool("getwindowname", s.main).strip()
        before = s.visible(".")
        kind = "report window" if name in REPORT_WINDOWS else "one"
        what = walk.step(f"window opened: {name}", kind, lambda: s.menu(opener, index, *then),
                         ready=change_of(s, before_title, before))
        close_what_opened(walk, name, what, s.xdotool("getwindowname", s.main).strip())

    # The member register: a member called up.
    s.keys("ctrl+u")
    s.wait_main_title(r"\[Customer Details \. \. \.\]$")
    walk.idle()
    walk.step("member register: a member called up (F5, his code)", "one",
              lambda: (s.keys("F5"), s.type("0101"), s.keys("Return")))
    answer_questions(walk, "member register", "Return")
    walk.keys("  member register: F11", "info", "F11")
    answer_questions(walk, "member register", "Return")
    leave_window(walk, "member register")

    # The media register: a disc called up; a new disc's F1 pick-list.
    s.keys("ctrl+m")
    s.wait_main_title(r"\[Media Details \. \. \.\]$")
    walk.idle()
    # F5 begins in the category's box, the disc's code follows it.
    walk.step("media register: a category (F5, the category)", "one",
              lambda: (s.keys("F5"), s.type("D"), s.keys("Return")))
    walk.step("media register: a disc called up", "one", lambda: (s.type("DH00001"), s.keys("Return")))
    answer_questions(walk, "media register", "Return")
    walk.keys("  media register: F11", "info", "F11")
    answer_questions(walk, "media register", "Return")
    walk.keys("  media register: F4", "info", "F4")
    pick_list = walk.keys("media register: the F1 pick-list", "one", "F1", ready=wait_window(s, r"^Help$"))
    s.focus(pick_list)
    walk.keys("  pick-list left", "info", "Escape", ready=lambda: s.wait_gone(pick_list))
    s.focus_main()
    walk.keys("  media register: F11", "info", "F11")
    answer_questions(walk, "media register", "Return")
    leave_window(walk, "media register")

    # The issue: the member with his dialog, the employee, a disc's category and code; the save.
    s.keys("ctrl+i")
    s.wait_main_title(r"\[Issue \. \. \.\]$")
    walk.idle()
    walk.keys("  issue: F4 and the date", "info", "F4", "Return")
    member_accepted(walk, "issue: a member accepted, with his dialog", "0101")
    walk.step("issue: an employee", "one", lambda: (s.type("E1"), s.keys("Return")))
    walk.step("issue: a category (known since the member)", "none", lambda: (s.type("D"), s.keys("Tab")))
    walk.step("issue: a disc", "one", lambda: (s.type("DH00001"), s.keys("Tab")))
    walk.keys("  issue: on to the next line", "info", *["Tab"] * 4)
    confirm_and_save(walk, "issue")
    leave_window(walk, "issue")

    # The return of one of R001's discs with its receipt, then that receipt called up.
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    walk.idle()
    walk.keys("  return: F4 and the date", "info", "F4", "Return", "Return")
    walk.step("return: a member's discs listed", "one", lambda: (s.type("r001"), s.keys("Return")))
    walk.step("  return: a disc ticked and paid", "info", lambda: (s.keys("space", "Tab"), s.type("20"), s.keys("Tab")))
    confirm_and_save(walk, "return")
    [(receipt,)] = s.rows("SELECT FRECNO FROM RECDETL WHERE FCUSTCODE = 'R001'")
    walk.step("return: a receipt called up (F5, its number)", "one",
              lambda: (s.keys("F5"), s.type(receipt), s.keys("Return")))
    walk.keys("  return: F11", "info", "F11")  # the receipt called up is left as it was
    answer_questions(walk, "return", "Return")
    leave_window(walk, "return")

    walk_three_discs_ticked(walk)

    # An advance.
    s.keys("ctrl+d")
    s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    walk.idle()
    walk.keys("  advance: F4 and the date", "info", "F4", "Return")
    walk.step("advance: a member", "one", lambda: (s.type("0101"), s.keys("Return")))
    walk.step("  advance: the amount", "info", lambda: s.type("300"))
    s_dialog_box_after_save(walk, "advance")
    leave_window(walk, "advance")

    # A balance collected.
    s.keys("ctrl+b")
    s.wait_main_title(r"\[Collect Balance \. \. \.\]$")
    walk.idle()
    walk.keys("  balance: F4", "info", "F4")
    walk.step("balance: a member's open items", "one", lambda: (s.type("0301"), s.keys("Return")))
    walk.step("  balance: paid and allowed", "info",
              lambda: (s.type("20"), s.keys("Return"), s.type("5"), s.keys("Return")))
    confirm_and_save(walk, "balance")
    leave_window(walk, "balance")

    # Two reports, twice each.
    for name, index, keys in (("Daily Collection", 5, FROM_2024), ("Customer Ledger", 14, FROM_2024 + EVERY_MEMBER)):
        walk.step(f"report window opened: {name}", "report window", lambda: s.menu("alt+r", index),
                  ready=lambda: s.wait_main_title(r"\[.*\]$"))
        walk.keys(f"  {name}: its range typed", "info", *keys)
        for run, kind in (("first", "first report"), ("second", "next report")):
            before = s.report_files()
            preview = walk.keys(f"{name}: {run} run", kind, "ctrl+w",
                                ready=lambda: s.wait_preview(before)[0])
            s.focus(preview)
            walk.keys(f"  {name}: preview closed", "info", "Escape", ready=lambda: s.wait_gone(preview))
            s.focus_main()
        leave_window(walk, name)

    # Shop at a Glance.
    walk.keys("Shop at a Glance", "glance", "alt+r", "g", ready=lambda: s.wait_main_title(r"\[.*Glance.*\]$"))
    leave_window(walk, "Shop at a Glance")

    # The backup (pg_dump), left as it is: counted, without a bound.
    walk.keys(BACKUP, "info", "alt+u", "b", ready=wait_window(s, PROGRAM_TITLE))
    box = sorted(s.visible(PROGRAM_TITLE))[0]
    s.focus(box)
    walk.keys("  backup's box answered", "info", "Return", ready=lambda: s.wait_gone(box))
    s.focus_main()

    # Exit.
    walk.keys("  Exit asked", "info", "alt+x", ready=wait_window(s, PROGRAM_TITLE))
    box = sorted(s.visible(PROGRAM_TITLE) - {s.main})[0]
    s.focus(box)
    walk.keys("Exit", "info", "y", ready=lambda: s.wait_exit(0))


def walk_three_discs_ticked(walk):
    """A member's three discs listed, then ticked one after another, the cursor moving down from each line
    to the next and back up from the last: every line's check is answered from what the list read."""
    s = walk.s
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    walk.idle()
    walk.keys("  return: F4 and the date", "info", "F4", "Return", "Return")
    walk.step("return: a member's three discs listed", "one", lambda: (s.type("r031"), s.keys("Return")))
    walk.keys("return: three discs ticked, moving between them", "none",
              "space", "Down", "space", "Down", "space", "Up")
    walk.keys("  return: F11", "info", "F11")  # the ticks given up
    answer_questions(walk, "return", "Return")
    leave_window(walk, "return")
def connected_within_the_second(walk, mark):
    """The start's connection opened and set up while the splash waits its second: the exchange after it
    (the reads of the control row and the sign-in's users) comes SPLASH_OVERLAP seconds or more after the
    connection's turns before it. A row of its own; the start's row is past its bound when it is not."""
    times = walk.conversation.turn_times(mark)
    gap = times[-1] - times[-2] if len(times) > 1 else 0.0
    late = gap < SPLASH_OVERLAP
    print(f"{'  start: its connection set up within the second':<58} {f'{gap:.2f} s before the last':>20}  "
          f"{f'>= {SPLASH_OVERLAP} s':<22} {'PAST' if late else ''}", flush=True)
    row = walk.rows[-1]
    if late and not row.over:
        row.over = f"its connection was set up after the splash's second ({gap:.2f} s before the exchange after it)"


def member_accepted(walk, name, member):
    """A member typed and accepted: his Update Customer Details dialog comes up and is left with Esc."""
    s = walk.s

    def act():
        s.type(member)
        s.keys("Return")
        edit = s.wait_window(r"^Update Customer Details \. \. \.$")
        walk.idle()
        s.focus(edit)
        s.keys("Escape")
        s.wait_gone(edit)
    walk.step(name, "one", act)
    s.focus_main()


def s_dialog_box_after_save(walk, what):
    """A save that tells its new receipt's number in a box once saved."""
    s = walk.s
    dialog = walk.keys(f"{what}: F6 until the confirm dialog", "one", "F6",
                       ready=wait_window(s, r"^Confirm Password \. \. \.$"))
    s.focus(dialog)
    walk.step(f"  {what}: user and password typed", "info", lambda: (s.keys("Return"), s.type_password(PASSWORD)))
    box = walk.keys(f"{what} saved, from the confirm's OK", "save", "Return", "Return",
                    ready=wait_window(s, PROGRAM_TITLE))
    s.focus(box)
    walk.keys(f"  {what}: its box answered", "info", "Return", ready=lambda: s.wait_gone(box))
    s.focus_main()


def leave_window(walk, name):
    """The window in front closed; a question whether to keep what was typed is answered No."""
    s = walk.s
    close_child(walk, name, s.xdotool("getwindowname", s.main).strip())
    answer_questions(walk, name, "n")


def read_still_open(path):
    """The actions still past their bound while the work on them goes on: {name: the round trips they may
    take meanwhile}, from lines "count<TAB>name" ("#" begins a comment). One past that count fails the run,
    as any other action past its bound does."""
    still_open = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.split("#", 1)[0].rstrip()
            if line:
                count, name = line.split("\t", 1)
                still_open[name] = int(count)
    return still_open


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--relay", required=True, help="tests/relay's delay_relay")
    parser.add_argument("--keep", action="store_true", help="keep the program folder")
    parser.add_argument("--no-menu", action="store_true", help="leave out the menu items' windows")
    parser.add_argument("--all-statements", action="store_true",
                        help="print the statements of every action, not only of those past their bound")
    parser.add_argument("--still-open", metavar="FILE",
                        help="actions still past their bound, each with the round trips it may take meanwhile")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "psql"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if not os.environ.get("KZ4_TEST_PG_SERVER"):
        print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
        return SKIP

    folder = tempfile.mkdtemp(prefix="kz4-round-trips-")
    display = e2e.Display(folder)
    session = None
    step = "setting up"
    try:
        log = os.path.join(folder, "relay.log")
        relay = LoggedRelay(args.relay, log)
        session = e2e.Session(os.path.abspath(args.program), "postgres", display, folder, far=relay)
        # The walk's keys at a scenario's pace: the relay adds no delay.
        session.key_delay, session.type_delay = "40", "30"
        conversation = Conversation(log)
        step = "the first start"
        e2e.first_start(session)
        for sql in WALK_ROWS:
            session.db.execute(sql)
        session.kill()  # the start to be counted is a new program's
        server_log = ServerLog(session.db)
        opening = protocol_turns(relay, conversation, session.db)
        print(f"A connection's opening (TLS and the password's exchange, as psql makes it): {opening} round trips")
        print(f"{'action':<58} {'round trips':>20}  {'bound':<22}")
        walk = Walk(session, conversation, server_log, opening)
        walk.menu = not args.no_menu
        step = "the walk"
        walk_everything(walk)
        wrong = walk.connections_row()
        print(f"{'connections opened in the walk':<58} {len(walk.heads):>20}  "
              f"{'TLS once, none thrown':<22} {'PAST' if wrong else ''}")
        over = [row for row in walk.rows if row.over]
        still_open = read_still_open(args.still_open) if args.still_open else {}
        worse = [row for row in over if row.name not in still_open or row.count > still_open[row.name]]
        for row in over:
            if row not in worse:
                print(f"still open, past its bound as before: {row.name} ({row.count}, "
                      f"at most {still_open[row.name]} allowed while it is)")
        for name in sorted(set(still_open) - {row.name for row in over}):
            print(f"within its bound now: {name} (take it off {args.still_open})")
        for row in walk.rows:
            if row.over or (args.all_statements and row.statements):
                print(f"\n{row.name}: {row.count} round trips, by connection {row.by_connection}, "
                      f"opened {row.opened}, closed {row.closed}" + (f" ({row.over})" if row.over else "") +
                      "; the server logged:")
                for statement in row.statements:
                    print(f"    {statement}")
        for problem in wrong:
            print(problem)
        if worse or wrong:
            print(f"\nFAIL: {len(worse)} actions past their bound"
                  + (f"; {len(wrong)} connection faults" if wrong else ""))
            return 1
        print("\nEvery action within its bound" if not over else
              f"\nEvery action within its bound, but the {len(over)} still open, none past what they took")
        return 0
    except Failure as failure:
        print(f"FAIL {step}: {failure}")
        if session is not None:
            print(f"windows on the screen: {session.window_titles()}")
            session.kill()
            if os.path.exists(session.log):
                with open(session.log, errors="replace") as output:
                    print("---- program output\n" + output.read()[-4000:])
        return 1
    finally:
        if session is not None:
            session.kill()
            session.db.close()
        display.stop()
        if args.keep:
            print(f"program folder kept: {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
