"""The shop moved to a server from the program's menu (run by e2e.py on the embedded database, where the suite
has a test server): the shop worked by keys in the scenarios before (members, issues, returns, advances, a
reservation) goes with Utilities, "Move the shop to a server . . ." onto a server of the run's own, the
server's name and the password of "SA" typed as the first start asks for them; the program says so and
starts again by itself, on the server, at the sign-in; every table holds its rows there, the settings file
names the server, the embedded database is kept beside it renamed, and a member's ledger on the screen is
the one it showed on the embedded database."""

import os
import re

_e2e = None


class _Module:
    """The names of e2e.py (PROGRAM_TITLE, Failure ...), reached once it has handed itself over."""

    def __getattr__(self, name):
        return getattr(_e2e, name)


e2e = _Module()

UTILITIES_MOVE = 11  # "Move the shop to a server . . .", after Import and the receipt printer
TABLES = ["MASCUST", "MASMEDIA", "CIRCULATE", "RECDETL", "RESERVE", "SMSLOG", "MASUSER", "MEMTYPE", "CONTROL"]


def ledger(s):
    """Reports, Ledger of every member from 2024: the lines of its preview, the window closed again."""
    before = s.report_files()
    s.menu("alt+r", 14)
    s.wait_main_title(r"\[Customer Ledger( \. \. \.)?\]$")
    s.keys(*e2e.FROM_2024, *e2e.EVERY_MEMBER, "ctrl+w")
    preview, name, lines = s.wait_preview(before)
    s.close_report_window(preview, name)
    s.wait_main_title(e2e.MAIN_TITLE + r"[^\[]*$")
    return lines


def counts(s):
    return [s.rows(f"SELECT COUNT(*) FROM {table}")[0][0] for table in TABLES]


def scenario_shop_moved_to_a_server_from_the_menu(s):
    if s.backend != "sqlite" or not os.environ.get("KZ4_TEST_PG_SERVER"):
        return
    before = ledger(s)
    if not any(re.search(r"Customer : 0101 - ASHA\b", line) for line in before):
        raise e2e.Failure(f"no ledger of ASHA (0101) before the move: {before[:12]}")
    rows = counts(s)
    server = e2e.Postgres()  # a server of its own, set up as a shop's: "KZ4" empty
    moved = False
    try:
        s.menu("alt+u", UTILITIES_MOVE)
        dialog = s.wait_window(r"^Move the shop to a server \. \. \.$")
        s.focus(dialog)
        s.type(server.server)
        s.keys("Return")  # on to the password
        s.type_password(server.password)
        s.keys("Return", "Return")  # on to Ok, and Ok
        s.answer_box("Return")  # "The shop is on the server ... now; ... The program starts again, on the server."
        s.wait_restart()
        moved = True
        s.db = server
        e2e.sign_in(s)
    finally:
        if not moved:
            server.close()
    if counts(s) != rows:
        raise e2e.Failure(f"rows on the server {counts(s)}, not {rows} as in the file ({TABLES})")
    with open(s.file("Quellbar.INI"), newline="") as ini:
        settings = dict(line.split("=", 1) for line in ini.read().split("\r\n") if "=" in line)
    if settings.get("DBASEPATH") != "SQLSRVR" or settings.get("SERVERNAME") != server.server:
        raise e2e.Failure(f"the settings file after the move: {settings}")
    kept = [name for name in os.listdir(s.folder) if name.startswith("KZ4")]
    if len(kept) != 1 or not re.fullmatch(r"KZ4-moved-\d{8}\.db", kept[0]):
        raise e2e.Failure(f"the embedded database's files after the move: {kept}")
    after = ledger(s)
    if after != before:
        raise e2e.Failure(f"the ledger on the server differs: {after[:12]} ... not {before[:12]} ...")


def scenarios(module):
    global _e2e
    _e2e = module
    return [scenario_shop_moved_to_a_server_from_the_menu]
