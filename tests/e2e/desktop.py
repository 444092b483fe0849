#!/usr/bin/env python3
r"""The program's dialogs on a desktop: the end-to-end run of every scenario that opens a dialog or a message
box at start-up and later, under a window manager that keeps a "stay on top" window (the splash) above the
others, or under none.

    desktop.py --program build/src/app/discovane --backend sqlite|postgres --wm openbox|xfwm4|none
               [--size 1366x768] [--panel top|bottom] [--keep]

At each dialog the run checks, before it answers the dialog, that the window holding the keyboard focus is
the dialog and the topmost of the program's windows in the window manager's stacking order
(_NET_CLIENT_LIST_STACKING on the root window; without a window manager the X server's own order), and that
the screen at the dialog's place shows the dialog's own pixels (read off the screen through the Composite
extension, own_pixels.py) rather than a window over it. The keys then go to whatever holds the focus: the
run never hands the focus to a dialog itself.

A desktop's panel (panel.py) takes a strip of the screen on the edge given, as a task bar does: under a
window manager every window of the program, frame and title bar included, lies inside the work area it
gives (_NET_WORKAREA), the main window fills it, and the start-up boxes stand in its middle. Every window
carries the program's class (WM_CLASS, as the desktop entry's StartupWMClass names it) and icon
(_NET_WM_ICON: the disc, not a generic picture).

Skipped (exit code 77) where the window manager, Xvfb, xdotool, xprop or xwininfo is missing, and on
PostgreSQL without the suite's test server, as e2e.py is.
"""

import argparse
import contextlib
import os
import pwd
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import own_pixels
from e2e import MAIN_TITLE, PASSWORD, PROGRAM_TITLE, SEED, SKIP, Display, Failure, Session, number

# How much of a dialog's rectangle on the screen must be the dialog's own pixels: the mouse pointer and a
# blinking caret may stand in it.
OWN_SHARE = 0.97
ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                     "org.discovane.Discovane.desktop")
# The program's icon, a disc: the colour of its hub's hole (packaging/discovane.svg).
HUB = (0x2b, 0x33, 0x40)
SEED_ROWS = [row for row in SEED if re.match(r"INSERT INTO (MASCAT|MASLANG|MASEMP|MASPROF|MEMTYPE) ", row)] + \
    [row for row in SEED if "'0101', 'ASHA'" in row]


# ---- the window manager


class WindowManager:
    """A window manager on the display, in a process group of its own (xfwm4 runs inside a D-Bus session of
    its own, where it finds its settings service), with its settings and caches in the run's folder."""

    COMMANDS = {
        "openbox": ["openbox", "--sm-disable"],
        # Its compositor off: the screen file then holds what the screen shows.
        "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"],
    }
    BINARIES = {"openbox": ["openbox"], "xfwm4": ["xfwm4", "dbus-run-session"], "none": []}

    def __init__(self, name, display, folder):
        self.name = name
        self.process = None
        if name == "none":
            return
        home = os.path.join(folder, "wm-home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, DISPLAY=display.name, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="xdg-wm-", dir=folder), NO_AT_BRIDGE="1")
        env.pop("SESSION_MANAGER", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        with open(os.path.join(folder, "wm.log"), "ab") as log:
            self.process = subprocess.Popen(self.COMMANDS[name], env=env, stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.env = env
        end = time.monotonic() + 30
        while not self.ready():
            if self.process.poll() is not None:
                raise Failure(f"{name} ended at its start (code {self.process.returncode})")
            if time.monotonic() > end:
                raise Failure(f"{name} did not take the display")
            time.sleep(0.1)

    def ready(self):
        """The manager has announced itself on the root window."""
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True, timeout=15)
        return "window id" in result.stdout

    def stop(self):
        if self.process is None:
            return
        # The group holds what the manager's own D-Bus session started for it (its settings service) too.
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.process.pid, signal_number)
            except ProcessLookupError:
                break
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                pass


class Panel:
    """A desktop's panel along one edge of the screen (panel.py), 30 pixels high as a task bar is."""

    HEIGHT = 30

    def __init__(self, display, edge):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "panel.py"), display.name,
             edge, str(self.HEIGHT)], stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise Failure("the panel did not stand")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


# ---- the checks


def run_tool(s, *args):
    result = subprocess.run(list(args), env=s.env, capture_output=True, text=True, timeout=15)
    return result.stdout if result.returncode == 0 else ""


def stacking(s):
    """The mapped windows of the display from the bottom to the top: the window manager's stacking order,
    or where there is none, the X server's order of the root window's children."""
    listed = run_tool(s, "xprop", "-root", "-notype", "_NET_CLIENT_LIST_STACKING")
    if "#" in listed:
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", listed.split("#", 1)[1])]
    tree = run_tool(s, "xwininfo", "-root", "-children")
    # xwininfo names the children from the top down.
    return [int(w, 16) for w in reversed(re.findall(r"^\s+(0x[0-9a-fA-F]+)", tree, re.MULTILINE))]


def program_windows(s):
    return {int(w) for w in run_tool(s, "xdotool", "search", "--onlyvisible", "--pid", str(s.process.pid)).split()}


def focused(s):
    text = run_tool(s, "xdotool", "getwindowfocus", "-f").strip()
    return int(text) if text.isdigit() else None


def front_window(s):
    """The topmost of the program's windows on the screen."""
    ours = program_windows(s)
    shown = [w for w in stacking(s) if w in ours]
    return shown[-1] if shown else None


def place(s, window):
    """A window's rectangle on the screen (x, y, width, height), frame not included."""
    info = run_tool(s, "xwininfo", "-id", str(window))
    values = {key: int(value) for key, value in
              re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])


def own_share(screen, own, rectangle):
    """The share of the rectangle's pixels on the screen that are the window's own (colour bytes compared)."""
    x, y, width, height = rectangle
    same = total = 0
    for row in range(max(0, -y), min(height, screen.height - y)):
        shown = screen.rows[y + row]
        mine = own[row]
        for column in range(max(0, -x), min(width, screen.width - x)):
            total += 1
            at = 4 * (x + column)
            if shown[at:at + 3] == mine[4 * column:4 * column + 3]:
                same += 1
    return same / total if total else 0.0


def check_in_front(s, window, what, still_rows=None):
    """The dialog holds the focus, stands above the program's other windows and shows on the screen; of a
    window that moves (a busy bar), its still top rows."""
    window = int(window)

    def in_front():
        return focused(s) == window and front_window(s) == window
    try:
        s.poll(in_front, f"{what} to hold the focus in front")
    except Failure:
        raise Failure(f"{what} ({window}) is not in front with the focus: the focus is on {focused(s)}, the "
                      f"program's topmost window is {front_window(s)}, the stacking order "
                      f"{[w for w in stacking(s) if w in program_windows(s)]}")
    rectangle = place(s, window)
    rows = min(rectangle[3], still_rows or rectangle[3])
    own = own_pixels.window_pixels(s.display.name, window, rectangle[2], rows)
    share = [0.0]

    def shown_whole():
        share[0] = own_share(s.screen(), own, place(s, window)[:3] + (rows,))
        return share[0] >= OWN_SHARE
    try:
        s.poll(shown_whole, f"{what} to show on the screen", timeout=5)
    except Failure:
        raise Failure(f"the screen shows {share[0]:.0%} of {what}'s own pixels at its place {rectangle}")


def work_area(s):
    """The window manager's work area (x, y, width, height): the screen less its panels; the whole screen
    without a window manager."""
    listed = run_tool(s, "xprop", "-root", "-notype", "_NET_WORKAREA")
    numbers = [int(n) for n in re.findall(r"\d+", listed.split("=", 1)[1])] if "=" in listed else []
    if len(numbers) >= 4:
        return tuple(numbers[:4])
    screen = s.screen()
    return (0, 0, screen.width, screen.height)


def frame(s, window):
    """A window's rectangle on the screen with the window manager's frame (_NET_FRAME_EXTENTS) around it."""
    x, y, width, height = place(s, window)
    listed = run_tool(s, "xprop", "-id", str(window), "-notype", "_NET_FRAME_EXTENTS")
    extents = [int(n) for n in re.findall(r"\d+", listed.split("=", 1)[1])] if "=" in listed else []
    left, right, top, bottom = extents if len(extents) == 4 else (0, 0, 0, 0)
    return (x - left, y - top, width + left + right, height + top + bottom)


def check_inside_work_area(s, window, what):
    """The window, frame and title bar included, lies inside the work area."""
    area = work_area(s)

    def inside():
        x, y, width, height = frame(s, window)
        return x >= area[0] and y >= area[1] and x + width <= area[0] + area[2] and y + height <= area[1] + area[3]
    try:
        s.poll(inside, f"{what} to lie inside the work area", timeout=5)
    except Failure:
        raise Failure(f"{what} reaches out of the work area {area}: its frame is {frame(s, window)}")


def check_fills_work_area(s, window, what):
    """The window's frame is the work area: its corner at the work area's, as large as it."""
    area = work_area(s)
    try:
        s.poll(lambda: all(abs(a - b) <= 1 for a, b in zip(frame(s, window), area)),
               f"{what} to fill the work area", timeout=5)
    except Failure:
        raise Failure(f"{what} does not fill the work area {area}: its frame is {frame(s, window)}")


def check_class_and_icon(s, window, what, entry_file=ENTRY):
    """The window carries the class the desktop entry names (StartupWMClass), so that a task list finds
    the entry, and the program's icon, the disc: its hole dark in the middle, its corners clear."""
    with open(entry_file) as entry:
        wanted = [line.split("=", 1)[1].strip() for line in entry if line.startswith("StartupWMClass=")]
    names = re.findall(r'"([^"]*)"', run_tool(s, "xprop", "-id", str(window), "WM_CLASS"))
    if not wanted or names[1:2] != wanted:
        raise Failure(f"{what}'s class {names} is not the desktop entry's {wanted}")
    icons = {(w, h): pixels for w, h, pixels in own_pixels.window_icons(s.display.name, int(window))}
    if (32, 32) not in icons:
        raise Failure(f"{what} carries no icon of 32x32: {sorted(icons)}")
    pixels = icons[(32, 32)]
    hole = pixels[16 * 32 + 16]
    if hole >> 24 != 0xFF or any(abs(((hole >> shift) & 0xFF) - c) > 12 for shift, c in zip((16, 8, 0), HUB)) \
            or pixels[0] >> 24 != 0:
        raise Failure(f"{what}'s icon is not the program's disc: {hole:08x} in its middle, {pixels[0]:08x} "
                      f"in its corner")


def check_centred(s, window, what):
    """The window stands in the middle of the work area (give or take its frame's title bar)."""
    x, y, width, height = place(s, window)
    ax, ay, aw, ah = work_area(s)
    across, down = x + width / 2 - (ax + aw / 2), y + height / 2 - (ay + ah / 2)
    if abs(across) > 2 or abs(down) > 40:
        raise Failure(f"{what} is not centred in the work area {(ax, ay, aw, ah)}: {width}x{height} at "
                      f"{x},{y}")


def dialog(s, title, what):
    """Waits for a new window titled so and checks it in front, inside the work area, with the program's
    class and icon; returns it."""
    window = s.wait_window(title)
    check_in_front(s, window, what)
    check_inside_work_area(s, window, what)
    check_class_and_icon(s, window, what)
    return window


def answer(s, title, what, *keys):
    """A dialog or message box checked in front, answered with the keys, gone."""
    window = dialog(s, title, what)
    s.keys(*keys)
    s.wait_gone(window)
    return window


def splash(s):
    """The program started (unless it started itself again): its splash is on the screen."""
    if not s.running():
        s.start()
    return s.wait_window(PROGRAM_TITLE)


# ---- the start-up


def foreign_database(s):
    """A database holding a table of another program but no CONTROL: its message stands in front of the
    splash, the program ends, and the database is left as it was."""
    s.db.execute("CREATE TABLE FOREIGNER (FNAME VARCHAR(20))")
    before = database_mark(s)
    splash(s)
    answer(s, PROGRAM_TITLE, "the foreign database's message", "Return")
    wait_code(s, 1)
    if database_mark(s) != before:
        raise Failure("the foreign database was changed")
    s.db.execute("DROP TABLE FOREIGNER")
    if s.backend == "sqlite":
        os.remove(s.db.path)


def wait_code(s, expected):
    """The program ends with the exit status expected: 1 after a message that tells of a failure, 0 where
    the operator ended it."""
    try:
        code = s.process.wait(20)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end")
    if code != expected:
        raise Failure(f"the program ended with {code}, not {expected}")


def database_mark(s):
    """What a change to the database would change: the file's bytes, or the server's tables."""
    if s.backend == "sqlite":
        with open(s.db.path, "rb") as database:
            return database.read()
    return s.rows("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                  "ORDER BY table_name")


def settings_file(s, lines):
    with open(s.file("Quellbar.INI"), "w", newline="") as ini:
        ini.write("[APATH]\r\n" + "".join(f"{k}={v}\r\n" for k, v in lines.items()))


def unreachable_server(s):
    """A server nobody answers at: "Change the Connection String" in front of the splash, then the
    connection dialog in front, whose Esc shows "Application Terminated." in front and ends the program."""
    settings_file(s, {"DBASEPATH": "SQLSRVR", "SERVERNAME": "127.0.0.1:1", "PASSWORD": "x"})
    splash(s)
    box = dialog(s, PROGRAM_TITLE, '"Change the Connection String"')
    s.one_line_box = place(s, box)
    s.keys("Return")
    s.wait_gone(box)
    connection = dialog(s, r"^Database Path$", "the connection dialog")
    check_centred(s, connection, "the connection dialog")
    s.keys("Escape")
    answer(s, r"^Caution!$", '"Application Terminated."', "Return")
    s.wait_gone(connection)
    wait_code(s, 0)
    settings_file(s, s.db.settings())


def another_authority(s):
    """A counter whose settings name another authority's certificate file than the one that signed the
    server's: the refusal, lines of words (taller than the one line of "Change the Connection String"),
    stands in front of the splash; then the connection dialog, whose Esc ends the program. The server saw
    the counter give up in the middle of the encryption's handshake, before any login."""
    other = s.file("Another CA.pem")
    made = subprocess.run(["openssl", "req", "-x509", "-new", "-newkey", "ec", "-pkeyopt",
                           "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=Another shop",
                           "-keyout", s.file("another.key"), "-out", other], capture_output=True, text=True)
    if made.returncode != 0:
        raise Failure(f"openssl: {made.stderr.strip()}")
    log = os.path.join(s.db.script_env["KZ4_PG_DIR"], "server.log")
    logged = os.path.getsize(log)
    settings_file(s, dict(s.db.settings(), SERVERCA=other))
    splash(s)
    box = dialog(s, PROGRAM_TITLE, "the refusal of a server the authority did not sign")
    height = place(s, box)[3]
    if height < s.one_line_box[3] + 20:
        raise Failure(f"the refusal is {height} px high, no more than the one line of an unreachable server's")
    s.keys("Return")
    s.wait_gone(box)
    connection = dialog(s, r"^Database Path$", "the connection dialog")
    s.keys("Escape")
    answer(s, r"^Caution!$", '"Application Terminated."', "Return")
    s.wait_gone(connection)
    wait_code(s, 0)
    with open(log, errors="replace") as server_log:
        server_log.seek(logged)
        said = server_log.read()
    if "could not accept SSL connection" not in said or "authentication" in said:
        raise Failure(f"the server's log does not show a handshake given up before the login: {said!r}")
    settings_file(s, s.db.settings())


def read_only_folder(s):
    """A program folder that the program may not write, its database file read-only, named on the command
    line, and then as the program's own folder that holds the shop: the start-up's message
    ("-2147024891  The program folder must be writable ...") stands in front of the splash; the program
    ends, and no new shop is set up in the desktop's data folder."""
    open(s.db.path, "wb").close()
    os.chmod(s.db.path, 0o444)
    os.chmod(s.folder, 0o555)
    data_home = tempfile.mkdtemp(prefix="kz4-data-")
    try:
        for arguments in (["--folder", s.folder], []):
            start_without_overrides(s, arguments, {"XDG_DATA_HOME": data_home})
            s.wait_window(PROGRAM_TITLE)
            answer(s, PROGRAM_TITLE, "the read-only database's message", "Return")
            wait_code(s, 1)
        if os.listdir(data_home):
            raise Failure(f"a shop was set up in the data folder: {os.listdir(data_home)}")
    finally:
        os.chmod(s.folder, 0o755)
        os.chmod(s.db.path, 0o644)
        os.remove(s.db.path)
        shutil.rmtree(data_home, ignore_errors=True)


def read_only_folder_holding_part_of_a_shop(s):
    """A folder of a copy of the program that its user may not write, holding only the shop's settings file
    or only its database, run by an ordinary user ("nobody" where the run is root's): named on the command
    line or as the program's own folder, it is named in the start-up's message ("-2147024891  The program
    folder must be writable ...") in front of the splash, and the program ends with 1; no dialog of a new
    shop ("Database Path", "Change the Connection String") comes first, and no shop is set up in the
    desktop's data folder."""
    user = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
    for holding in ("Quellbar.INI", "KZ4.db"):
        shop = tempfile.mkdtemp(prefix="kz4-read-only-shop-")
        data_home = tempfile.mkdtemp(prefix="kz4-data-")
        runtime = tempfile.mkdtemp(prefix="kz4-runtime-")
        try:
            program = os.path.join(shop, "discovane")
            shutil.copy2(s.program, program)
            if holding == "Quellbar.INI":
                with open(os.path.join(shop, holding), "w", newline="") as ini:
                    ini.write("[APATH]\r\nDBASEPATH=ACCESS\r\n")
            else:
                with contextlib.closing(sqlite3.connect(os.path.join(shop, holding))) as db:
                    db.execute("PRAGMA journal_mode=WAL")
                    db.execute("CREATE TABLE CONTROL (FUNIVNAME VARCHAR(50), FVERSION VARCHAR(20))")
                    db.commit()
            for path in (shop, data_home, runtime, program, os.path.join(shop, holding)):
                if user is not None:
                    os.chown(path, user.pw_uid, user.pw_gid)
            os.chmod(os.path.join(shop, holding), 0o600)
            os.chmod(shop, 0o555)
            for arguments in (["--folder", shop], []):
                s.seen = set(s.visible(PROGRAM_TITLE))
                s.arguments = arguments
                as_user = {} if user is None else dict(user=user.pw_uid, group=user.pw_gid, extra_groups=[])
                with open(os.path.join(s.folder, "program.log"), "ab") as log:
                    s.process = subprocess.Popen(
                        [program, *arguments], cwd=shop, stdout=log, stderr=subprocess.STDOUT,
                        env=dict(s.env, XDG_DATA_HOME=data_home, XDG_RUNTIME_DIR=runtime), **as_user)
                s.wait_window(PROGRAM_TITLE)
                answer(s, PROGRAM_TITLE, f"the read-only folder's message ({holding} only)", "Return")
                wait_code(s, 1)
            if os.listdir(data_home):
                raise Failure(f"a shop was set up in the data folder: {os.listdir(data_home)}")
            if sorted(os.listdir(shop)) != sorted(["discovane", holding]):
                raise Failure(f"the read-only folder holds {sorted(os.listdir(shop))}")
        finally:
            os.chmod(shop, 0o755)
            for folder in (shop, data_home, runtime):
                shutil.rmtree(folder, ignore_errors=True)


def start_without_overrides(s, arguments=(), env=None):
    """Starts the program refused what the files' permissions refuse, also when the run is root's."""
    s.seen = set()
    s.arguments = list(arguments)
    command = [os.path.join(s.folder, "discovane"), *arguments]
    if os.geteuid() == 0:
        command = ["setpriv", "--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search,-fowner",
                   "--"] + command
    with open(os.path.join(s.folder, "program.log"), "ab") as log:
        s.process = subprocess.Popen(command, cwd=s.folder, env=dict(s.env, **(env or {})), stdout=log,
                                     stderr=subprocess.STDOUT)


def database_chosen_by_enter(s):
    """The very first start, without a settings file: the connection dialog in front of the splash, the
    embedded database chosen already; Enter takes Ok, "For the New changes to take Effect Restart the
    Application" stands in front, and the program starts again by itself with the settings file written
    for the embedded database."""
    os.remove(s.file("Quellbar.INI"))
    splash(s)
    connection = dialog(s, r"^Database Path$", "the connection dialog")
    s.keys("Return")
    answer(s, PROGRAM_TITLE, '"For the New changes to take Effect Restart the Application"', "Return")
    s.wait_gone(connection)
    s.wait_restart()
    with open(s.file("Quellbar.INI"), newline="") as settings:
        if "DBASEPATH=ACCESS" not in settings.read():
            raise Failure("the settings file does not name the embedded database")


def first_start(s):
    """A new shop: the administrator's password dialog in front of the splash, typed twice; the builder's
    "Database modified successfully. Restart the Application" in front; the program starts again by
    itself, on to the sign-in. The splash stands in the middle of the work area."""
    check_centred(s, splash(s), "the splash")
    password = dialog(s, PROGRAM_TITLE, "the administrator's password dialog")
    check_centred(s, password, "the administrator's password dialog")
    s.type_password(PASSWORD)
    s.keys("Tab")
    s.type_password(PASSWORD)
    s.keys("Return")
    s.wait_gone(password)
    answer(s, PROGRAM_TITLE, '"Database modified successfully"', "Return")
    s.wait_restart()
    if s.rows("SELECT FUSERNAME FROM MASUSER") != [("ADMIN",)]:
        raise Failure("the first start did not make the user ADMIN")
    for row in SEED_ROWS:
        s.db.execute(row)


def full_disk_at_start(s):
    """The shop closed cleanly (no side files) on a disk with no room left: a small file system of its own
    holding the shop's folder, filled to its last byte. The start-up's message that the disk holding the
    shop's folder is full stands in front of the splash and the program ends with 1, before any dialog
    (neither "Change the Connection String" nor a new shop's "Database Path"). Mounting the file system
    needs root: elsewhere the step passes without it."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        print("  (a small file system needs root: not tried)")
        return
    s.kill()  # at the sign-in, where the first start left it
    with contextlib.closing(sqlite3.connect(s.db.path, timeout=10)) as db:
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    left = [side for side in ("KZ4.db-wal", "KZ4.db-shm") if os.path.exists(s.file(side))]
    if left:
        raise Failure(f"the shop closed with side files: {left}")
    shop = tempfile.mkdtemp(prefix="kz4-full-disk-")
    size = os.path.getsize(s.db.path) + 1024 * 1024
    # The file system lives in a mount namespace of the program's own: it goes with the program.
    script = (f'mount -t tmpfs -o size={size},mode=0700 kz4-full-disk "{shop}" && '
              f'cp "{s.db.path}" "{s.file("Quellbar.INI")}" "{shop}/" && '
              f'{{ cat /dev/zero > "{shop}/ballast" 2>/dev/null; true; }} && exec "{s.program}" --folder "{shop}"')
    try:
        s.seen = set()
        s.arguments = ["--folder", shop]
        with open(os.path.join(s.folder, "program.log"), "ab") as log:
            s.process = subprocess.Popen(["unshare", "--mount", "--propagation", "private", "sh", "-c", script],
                                         cwd=s.folder, env=s.env, stdout=log, stderr=subprocess.STDOUT)
        s.wait_window(PROGRAM_TITLE)  # the splash
        answer(s, PROGRAM_TITLE, "the full disk's message", "Return")
        wait_code(s, 1)
    finally:
        s.kill()
        shutil.rmtree(shop, ignore_errors=True)


def sign_in(s):
    """The sign-in in front of the splash; a wrong password's "Invalid Password" in front, three in a row typed
    at a password manager's pace, each recorded; a try made before the wait they make is over is refused: it is
    not recorded and its box says more than "Invalid Password" (the words themselves are the unit tests').
    The right password, typed over the refused one, signs in once the wait is over."""
    splash(s)
    signup = dialog(s, r"^Sign Up", "the sign-in")
    s.keys("Down", "Return")  # ADMIN; on to the password

    def recorded():
        return int(s.db.rows("SELECT COUNT(*) FROM SIGNINFAIL")[0][0])

    wrong = 0
    invalid_width = refused_width = None
    # Wrong passwords until a try is refused for its wait: the fourth unless a slow machine took a second
    # over the third's box (the waits then grow, so a try soon falls inside one).
    while refused_width is None and wrong < 10:
        before = recorded()
        s.type_password("WRONG1")
        s.keys("Return")
        box = dialog(s, r"^Caution$", "the sign-in's message")
        width = s.window_size(box)[0]
        if recorded() > before:
            wrong += 1
            invalid_width = width
        else:
            refused_width = width
        s.keys("Return")
        s.wait_gone(box)
        check_in_front(s, signup, "the sign-in after a wrong password")
    if refused_width is None or wrong < 3:
        raise Failure(f"after {wrong} wrong passwords in a row no try was refused for its wait")
    if refused_width <= invalid_width:
        raise Failure("the refused try's box says no more than \"Invalid Password\"")
    s.keys("ctrl+a")
    s.type_password(PASSWORD)
    time.sleep(min(2 ** (wrong - 3), 30))  # the wait of the wrong passwords in a row
    s.keys("Return")
    s.main = s.wait_window(MAIN_TITLE)
    s.poll(lambda: focused(s) == int(s.main), "the main window to hold the focus")
    check_fills_work_area(s, s.main, "the main window")
    check_class_and_icon(s, s.main, "the main window")


def tall_form(s):
    """The member register, taller than a 768-pixel screen's work area: it scrolls inside the main window,
    which still fills the work area."""
    s.keys("ctrl+u")
    s.wait_main_title(r"\[Customer Details \. \. \.\]$")
    check_fills_work_area(s, s.main, "the main window with the member register")
    s.keys("ctrl+t")


# ---- dialogs of the signed-in program


def pick_list(s):
    """Ctrl+M, F4, F1 in the category: the pick-list in front of the main window; Enter takes its row."""
    s.keys("ctrl+m")
    s.wait_main_title(r"\[Media Details \. \. \.\]$")
    s.keys("F4", "F1")
    answer(s, r"^Help$", "the pick-list", "Return")
    s.poll(lambda: focused(s) == int(s.main), "the main window to hold the focus again")
    s.keys("F11")
    answer(s, r"^Cancel$", '"Confirm cancel"', "y")
    s.keys("ctrl+t")


def refused_save(s):
    """Rental Details: a rent beyond its column refused at its eleventh digit, and a rent of a point alone
    refused at F6, each message in front; nothing is saved."""
    s.keys("alt+m", "r")
    s.wait_main_title(r"\[Rental Details \. \. \.\]$")
    s.keys("F4")
    s.type("V")
    s.keys("Return")
    s.type("HI")
    s.keys("Tab", "Tab")
    s.type("99999999999")
    answer(s, r"^Message$", "the refused digit's message", "Return")
    s.keys(*["BackSpace"] * 10)
    s.type(".")
    s.keys("F6")
    answer(s, r"^Message$", "the refused save's message", "Return")
    if s.rows("SELECT FRENT FROM RENTDET WHERE FCATCODE = 'V'"):
        raise Failure("a refused rent was saved")
    s.keys("F11")
    answer(s, r"^Cancel$", '"Confirm cancel"', "y")
    s.keys("ctrl+t")


def confirmed_save(s):
    """An advance: F6 opens the confirm-user dialog in front, then the receipt's number in front."""
    s.keys("ctrl+d")
    s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    s.keys("F4", "Return")
    s.type("0101")
    s.keys("Return")
    s.type("300")
    s.keys("F6")
    confirm = dialog(s, r"^Confirm Password \. \. \.$", "the confirm-user dialog")
    s.keys("Return")
    s.type_password(PASSWORD)
    s.keys("Return", "Return")
    s.wait_gone(confirm)
    answer(s, PROGRAM_TITLE, "the new receipt's number", "Return")
    rows = s.rows("SELECT FCUSTCODE, FAMOUNT FROM RECDETL WHERE FENTMODE = 'A'")
    if [(c, number(a)) for c, a in rows] != [("0101", 300.0)]:
        raise Failure(f"the advance rows: {rows}")
    s.keys("ctrl+t")


def report_preview(s):
    """Masters, Employees, Ctrl+W: the preview in front. No printer is ready on this desktop: its "Windows"
    print opens the system's print dialog in front (no "Printer error"), as Ctrl+P always does; Esc closes
    each, then the preview."""
    s.keys("alt+m", "e")
    s.wait_main_title(r"\[Employees \. \. \.\]$")
    s.keys("ctrl+w")
    preview = dialog(s, r"^Preview \. \. \.$", "the preview")
    s.keys("alt+w", "alt+p")
    answer(s, r"^Print", "the print dialog", "Escape")
    check_in_front(s, preview, "the preview after the print dialog")
    s.keys("ctrl+p")
    answer(s, r"^Print", "the print dialog of Ctrl+P", "Escape")
    check_in_front(s, preview, "the preview after Ctrl+P")
    s.keys("Escape")
    s.wait_gone(preview)
    s.keys("ctrl+t")


def glance_save(s):
    """Reports, Shop at a Glance, Alt+D: the dialog that asks where the charts go, in front; Esc closes it."""
    s.keys("alt+r", "g")
    s.wait_main_title(r"\[Shop at a Glance \. \. \.\]$")
    s.keys("alt+d")
    answer(s, r"^Save As$", "the charts' save dialog", "Escape")
    s.keys("ctrl+t")


def maximisable(s, window):
    """What says that a window can be maximised: the window manager's actions for it
    (_NET_WM_ALLOWED_ACTIONS, where a window manager runs), or the program's own request of a maximise
    button or function (_MOTIF_WM_HINTS: flags, functions, decorations); empty when nothing does."""
    allowed = run_tool(s, "xprop", "-id", str(window), "-notype", "_NET_WM_ALLOWED_ACTIONS")
    if "_NET_WM_ACTION_MAXIMIZE" in allowed:
        return allowed.strip()
    motif = run_tool(s, "xprop", "-id", str(window), "-notype", "_MOTIF_WM_HINTS")
    numbers = [int(n, 0) for n in re.findall(r"0x[0-9a-fA-F]+|\d+", motif.split("=", 1)[-1])] if "=" in motif else []
    if len(numbers) >= 3:
        flags, functions, decorations = numbers[:3]
        # MWM_HINTS_FUNCTIONS 1, MWM_FUNC_ALL 1 (all but those given), MWM_FUNC_MAXIMIZE 0x10;
        # MWM_HINTS_DECORATIONS 2, MWM_DECOR_ALL 1, MWM_DECOR_MAXIMIZE 0x40.
        if flags & 1 and bool(functions & 1) != bool(functions & 0x10):
            return motif.strip()
        if flags & 2 and bool(decorations & 1) != bool(decorations & 0x40):
            return motif.strip()
    return ""


def restore_dialog(s):
    """Utilities, Restore Database: the dialog in front, inside the work area, of a fixed size: the window
    manager draws no resize handle along its bottom edge (under its status bar it stood as a second status
    bar cut off), its frame's bottom no thicker than its sides, and no maximise button (the window manager
    allows no maximising, the program asks for none). Esc closes it."""
    s.menu("alt+u", 5)
    window = dialog(s, r"^Restore Database \. \. \.$", "the restore window")
    hints = run_tool(s, "xprop", "-id", str(window), "WM_NORMAL_HINTS")
    smallest = re.search(r"minimum size: (\d+) by (\d+)", hints)
    largest = re.search(r"maximum size: (\d+) by (\d+)", hints)
    if not smallest or not largest or smallest.groups() != largest.groups():
        raise Failure(f"the restore window can be resized: {hints.strip()}")
    told = maximisable(s, window)
    if told:
        raise Failure(f"the restore window can be maximised: {told}")
    x, y, width, height = place(s, window)
    fx, fy, fwidth, fheight = frame(s, window)
    if fy + fheight - (y + height) > x - fx:
        raise Failure(f"a strip lies under the restore window: its frame {(fx, fy, fwidth, fheight)} around "
                      f"{(x, y, width, height)}")
    s.keys("Escape")
    s.wait_gone(window)


def quit_question(s):
    """E&xit: "Are You Sure About Quiting ?" in front; Yes ends the program."""
    s.poll(lambda: focused(s) == int(s.main), "the main window to hold the focus")
    s.keys("alt+x")
    answer(s, PROGRAM_TITLE, "the quit question", "y")
    s.wait_exit(0)


def upgrade_in_front(s):
    """A shop of an earlier version whose upgrade waits for another counter holding it: meanwhile the
    upgrade's window "Configuring Database Please wait . . ." stands in front of the splash, centred in the
    work area. Once the other counter lets go, the upgrade ends with "Database modified successfully" and
    the program starts again, at the sign-in; cancelled there, it ends with 0."""
    s.db.execute("UPDATE CONTROL SET FVERSION = '1.1.1'")
    with s.db.held():
        shown = splash(s)
        upgrading = s.poll(lambda: sorted(program_windows(s) - {int(shown)}), "the upgrade's window")[0]
        # Its busy bar moves: the words above it stand still.
        check_in_front(s, upgrading, "the upgrade's window", still_rows=30)
        check_inside_work_area(s, upgrading, "the upgrade's window")
        check_centred(s, upgrading, "the upgrade's window")
        check_class_and_icon(s, upgrading, "the upgrade's window")
    answer(s, PROGRAM_TITLE, '"Database modified successfully"', "Return")
    s.wait_restart()
    splash(s)
    signup = dialog(s, r"^Sign Up", "the sign-in after the upgrade")
    s.keys("alt+c")
    answer(s, r"^Message$", '"Application Terminated"', "Return")
    s.wait_gone(signup)
    wait_code(s, 0)
    if s.rows("SELECT FVERSION FROM CONTROL") == [("1.1.1",)]:
        raise Failure("the upgrade did not stamp the program's version")


def steps(backend):
    start = [foreign_database] + ([unreachable_server, another_authority] if backend == "postgres"
                                  else [read_only_folder, read_only_folder_holding_part_of_a_shop,
                                        database_chosen_by_enter])
    return start + [first_start] + ([full_disk_at_start] if backend == "sqlite" else []) + \
        [sign_in, pick_list, refused_save, confirmed_save, tall_form, report_preview, glance_save, restore_dialog,
         quit_question, upgrade_in_front]


# ---- the run


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--backend", choices=["sqlite", "postgres"], required=True)
    parser.add_argument("--wm", choices=sorted(WindowManager.BINARIES), required=True)
    parser.add_argument("--size", default="1366x768", help="the screen's size")
    parser.add_argument("--panel", choices=["top", "bottom"], help="a desktop's panel on that edge")
    parser.add_argument("--keep", action="store_true", help="keep the program folder")
    args = parser.parse_args()

    tools = ["Xvfb", "xdotool", "xprop", "xwininfo"] + WindowManager.BINARIES[args.wm] + \
        (["psql"] if args.backend == "postgres" else [])
    for tool in tools:
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if not own_pixels.available():
        print("SKIP: the X client libraries (libx11-6, libxcomposite1) are not installed")
        return SKIP
    if args.backend == "postgres" and not os.environ.get("KZ4_TEST_PG_SERVER"):
        print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
        return SKIP

    folder = tempfile.mkdtemp(prefix=f"kz4-desktop-{args.wm}-{args.backend}-")
    display = Display(folder, args.size)
    manager = None
    panel = None
    session = None
    step = "setting up"
    started = time.monotonic()
    try:
        manager = WindowManager(args.wm, display, folder)
        if args.panel:
            panel = Panel(display, args.panel)
        # No printer: the scheduler the program asks is none.
        session = Session(os.path.abspath(args.program), args.backend, display, folder,
                          env={"CUPS_SERVER": os.path.join(folder, "no-scheduler")})
        for run in steps(args.backend):
            step = run.__name__
            began = time.monotonic()
            run(session)
            print(f"PASS {step} ({time.monotonic() - began:.1f} s)", flush=True)
        print(f"All desktop scenarios passed under {args.wm} on {args.backend} in "
              f"{time.monotonic() - started:.1f} s")
        return 0
    except Failure as failure:
        print(f"FAIL {step}: {failure}")
        if session is not None:
            print(f"windows on the screen: {session.window_titles()}")
            if args.keep and os.path.exists(session.file("Xvfb_screen0")):
                shutil.copyfile(session.file("Xvfb_screen0"), session.file("failure.xwd"))
            session.kill()
            for log, title in (("program.log", "program"), ("xvfb.log", "Xvfb"), ("wm.log", args.wm)):
                if os.path.exists(os.path.join(folder, log)):
                    with open(os.path.join(folder, log), errors="replace") as output:
                        print(f"---- {title} output\n" + output.read()[-3000:])
        return 1
    finally:
        if session is not None:
            session.kill()
            session.db.close()
        if panel is not None:
            panel.stop()
        if manager is not None:
            manager.stop()
        display.stop()
        if args.keep:
            print(f"program folder kept: {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
