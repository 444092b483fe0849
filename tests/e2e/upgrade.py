#!/usr/bin/env python3
r"""End-to-end: a shop that an earlier version made (a reference shop of tests/reference-shops) taken over
by the real program. Its first start upgrades the database (the builder's message, the backup in Bkp/ with
the old version in its name, every stored row kept, the version stamped), and a signed-in session then works
on it: an issue document, a return with its SMS through a gateway, an advance, a balance payment and a
report; and the general SMS that a shop of the earlier version could not send.

    upgrade.py --program build/src/app/discovane --backend sqlite|postgres [--shop NAME] [--keep]

The shop is the first reference shop in name order (the oldest) unless named. Skipped (77) as e2e.py is skipped.
"""

import argparse
import contextlib
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

from e2e import (FROM_2024, PROGRAM_TITLE, SKIP, Display, Failure, LocalSmsGateway, Session, number,
                 open_issue_document, set_setting, sign_in)

HERE = os.path.dirname(os.path.abspath(__file__))
SHOPS = os.path.join(HERE, "..", "reference-shops")
ROOT = os.path.join(HERE, "..", "..")


def program_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
        return re.search(r"project\(discovane VERSION ([0-9.]+)", cmake.read()).group(1)


def load_shop(s, name):
    """The reference shop's database as the earlier version left it, in place of the program's database."""
    if s.backend == "sqlite":
        with open(os.path.join(SHOPS, name + ".sqlite.sql"), encoding="utf-8") as script, \
                contextlib.closing(sqlite3.connect(s.db.path)) as db:
            db.executescript(script.read())
            db.execute("PRAGMA journal_mode=WAL")
    else:
        # The server's set-up gave the empty database the collation that the shop's dump makes itself.
        s.db.execute("DROP COLLATION IF EXISTS public.kz_ci")
        result = subprocess.run(
            ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", s.db.host, "-p", s.db.port, "-U", "SA",
             "-d", "KZ4", "-f", os.path.join(SHOPS, name + ".postgres.sql")],
            env=s.db.env, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise Failure(f"loading the shop: {result.stderr.strip()}")


def tables_and_columns(s):
    if s.backend == "sqlite":
        # The shop's tables, as the program reads them: a full-text index's virtual and shadow tables are the
        # workings of an index, which an upgrade may make anew.
        tables = [t for (t,) in s.rows("SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table' "
                                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")]
        return {t: [c for (c,) in s.rows(f"SELECT name FROM pragma_table_info('{t}') ORDER BY cid")]
                for t in tables}
    columns = {}
    for table, column in s.rows("SELECT c.table_name, c.column_name FROM information_schema.columns c "
                                "JOIN information_schema.tables t USING (table_schema, table_name) "
                                "WHERE c.table_schema = 'public' AND t.table_type = 'BASE TABLE' "
                                "ORDER BY c.table_name, c.ordinal_position"):
        columns.setdefault(table, []).append(column)
    return columns


def stored_rows(s, columns):
    """Every row of every table, over the given columns, in a fixed order."""
    return {table: sorted(s.rows(f"SELECT {', '.join(names)} FROM {table}")) for table, names in columns.items()}


def first_start_upgrades(s, shop):
    """The first start on the shop: "Database modified successfully. Restart the Application", and the
    program starts again by itself (on to the sign-in); the backup, the version, the new column, and every
    row as it was."""
    old_version = shop.split("-")[0]
    # Every stored value but the version, the one value an upgrade writes.
    columns = {table: [c for c in names if (table.upper(), c.upper()) != ("CONTROL", "FVERSION")]
               for table, names in tables_and_columns(s).items()}
    before = stored_rows(s, columns)
    s.start()
    s.wait_window(PROGRAM_TITLE)  # the splash
    s.answer_box("Return")  # "Database modified successfully. Restart the Application"
    s.wait_restart()
    backup = s.file(f"Bkp/KZ4-{old_version}-{time.strftime('%d%m%Y')}.bak")
    if not os.path.isfile(backup) or os.path.getsize(backup) == 0:
        raise Failure(f"no backup {backup}: {os.listdir(s.file('Bkp')) if os.path.isdir(s.file('Bkp')) else '-'}")
    version = s.rows("SELECT FVERSION FROM CONTROL")
    if version != [(program_version(),)]:
        raise Failure(f"the version after the upgrade: {version}")
    s.rows("SELECT FLOGGED, FQUEUENO FROM TMPSENDSMS")  # the columns the last rounds added
    # The earlier version's database was readable by others (as this run wrote it): no longer.
    for path in [s.db.path] if s.backend == "sqlite" else []:
        if os.stat(path).st_mode & 0o077:
            raise Failure(f"{path} is still open to others: {oct(os.stat(path).st_mode & 0o777)}")
    after = stored_rows(s, columns)
    changed = [table for table in columns if after[table] != before[table]]
    if changed:
        raise Failure(f"rows changed by the upgrade in {changed}")


def SmsGateway():
    """A local SMS gateway that accepts every message and keeps the requests' bodies."""
    return LocalSmsGateway(
        200, None, b'<RESULT REQID="1"><MID SUBMITDATE="2026-12-14 10:30:00" ID="1" TAG=""/></RESULT>')


def issue(s):
    """ASHA (an open balance) borrows LAGAAN on a new document."""
    open_issue_document(s, "0101", "E1")
    s.type("D")
    s.keys("Tab")
    s.type("DH00002")
    s.keys(*["Tab"] * 5, "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: s.rows("SELECT FMEDIACODE, FUSERISS FROM CIRCULATE WHERE FCUSTCODE = '0101' "
                          "AND FDOR IS NULL") == [("DH00002", "ADMIN")], "the new loan")
    s.keys("ctrl+t")


@contextlib.contextmanager
def sms_on(s):
    """SMS switched on in the control row, with a gateway that accepts every message."""
    s.db.execute("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSRECALL = 'T'")
    gateway = SmsGateway()
    try:
        set_setting(s, "SMSGATEWAY", gateway.address)
        yield gateway
    finally:
        gateway.close()
        set_setting(s, "SMSGATEWAY", None)
        s.db.execute("UPDATE CONTROL SET FSMSACTIVE = 'F'")


def sent_to(s, number):
    """The log's rows of the messages the gateway accepted for the number."""
    return [row for row in s.rows("SELECT FMOBILENO, FSTATUS FROM SMSLOG")
            if row[0].endswith(number) and not row[1].startswith("NOT SENT")]


def earlier_queue_accounted_for(s):
    """The messages the earlier version left queued (TMPSENDSMS rows without an owner) are treated as a
    new shop's messages of a run that ended: once signed in, each is logged as not sent and gone from the
    queue, none sent twice."""
    left = s.rows("SELECT FCUSTCODE FROM TMPSENDSMS WHERE FQUEUEOWNER IS NULL OR FQUEUEOWNER = ''")
    if left:
        raise Failure(f"messages of the earlier version still queued: {left}")
    logged = sorted(s.rows("SELECT FCUSTCODE, FMOBILENO, FSTATUS FROM SMSLOG WHERE FSTATUS = 'NOT SENT'"))
    if logged != [("0102", "919820000002", "NOT SENT"), ("0201", "919820000003", "NOT SENT")]:
        raise Failure(f"the earlier version's queued messages in the log: {logged}")


def general_sms(s):
    """General SMS, which answered "no such column: FLOGGED" on a shop of the earlier version: a number and a
    message, Alt+S, "Message Sent Successfully", and the message is in the log as accepted."""
    with sms_on(s) as gateway:
        if sent_to(s, "9876543210"):
            raise Failure("the number had messages before")
        s.menu("alt+t", 9, "Down", "Return")
        s.type("9876543210")
        s.keys("Tab")
        s.type("NEW ARRIVALS TODAY")
        s.keys("alt+s")
        s.answer_box("Return")  # "Message Sent Successfully"
        s.focus_main()
        if not gateway.bodies or not sent_to(s, "9876543210"):
            raise Failure(f"the general message was not sent: {s.rows('SELECT FMOBILENO, FSTATUS FROM SMSLOG')}")
    s.keys("ctrl+F4")


def return_with_sms(s):
    """SEÁN O'BRIEN brings back the disc he has had since before the upgrade and pays 20; the return message
    goes to the gateway and into the log."""
    with sms_on(s) as gateway:
        earlier = len(sent_to(s, "9820000002"))
        s.keys("ctrl+r")
        s.wait_main_title(r"\[Return \. \. \.\]$")
        s.keys("F4", "Return", "Return")
        s.type("0102")
        s.keys("Return")
        s.keys("space", "Tab")
        s.type("20")
        s.keys("Tab", "F6")
        s.confirm_user()
        s.answer_box("Return")  # "Do you want to send SMS to the Customer": Yes
        s.focus_main()
        s.poll(lambda: s.rows("SELECT FMEDIACODE FROM CIRCULATE WHERE FCUSTCODE = '0102' AND FDOR IS NULL") == [],
               "the loan closed")
        s.poll(lambda: len(sent_to(s, "9820000002")) > earlier, "the return message in the log as accepted")
        if not gateway.bodies:
            raise Failure("the gateway got no return message")
        paid = [number(v) for (v,) in s.rows("SELECT FPAID FROM RECDETL WHERE FCUSTCODE = '0102'")]
        if paid != [20.0]:
            raise Failure(f"paid on the return: {paid}")
    s.keys("ctrl+t")


def advance(s):
    """ŚRĪDEVĪ NĀYAR, who has an advance from before the upgrade, pays another."""
    s.keys("ctrl+d")
    s.wait_main_title(r"\[Advance Entry \. \. \.\]$")
    s.keys("F4", "Return")
    s.type("0201")
    s.keys("Return")
    s.type("300")
    s.keys("F6")
    s.confirm_user()
    s.answer_box("Return")  # "New Receipt No. is : ..."
    s.focus_main()
    amounts = sorted(number(a) for (a,) in s.rows("SELECT FAMOUNT FROM RECDETL WHERE FENTMODE = 'A' "
                                                  "AND FCUSTCODE = '0201'"))
    if amounts != [100.75, 300.0]:
        raise Failure(f"the advances: {amounts}")
    s.keys("ctrl+t")


def balance_payment(s):
    """CHITRA pays 20 of the 30 open since before the upgrade, with 5 allowed."""
    s.keys("ctrl+b")
    s.wait_main_title(r"\[Collect Balance \. \. \.\]$")
    s.keys("F4")
    s.type("0301")
    s.keys("Return")
    s.type("20")
    s.keys("Return")
    s.type("5")
    s.keys("Return", "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: [(c, d, number(p), number(ds), number(b)) for c, d, p, ds, b in s.rows(
        "SELECT FCUSTCODE, FDOCNO, FPAID, FDISCOUNT, FBALANCE FROM RECDETL WHERE FENTMODE = 'B' "
        "AND FCUSTCODE = '0301'")] == [("0301", "D0301", 20.0, 5.0, 5.0)], "the balance receipt's row")
    s.keys("ctrl+t")


def report(s):
    """The returned list from 2024 shows the discs returned before the upgrade and today."""
    before = s.report_files()
    s.menu("alt+r", 1)
    s.wait_main_title(r"\[Datewise Returned List( \. \. \.)?\]$")
    s.keys(*FROM_2024)
    s.keys("ctrl+w")
    preview, name, lines = s.wait_preview(before)
    for code in ("DH00003", "DH00004"):
        if not any(code in line for line in lines):
            raise Failure(f"{code} is not in the returned list: {lines[:20]}")
    s.close_report_window(preview, name)


STEPS = [earlier_queue_accounted_for, general_sms, issue, return_with_sms, advance, balance_payment, report]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--backend", choices=["sqlite", "postgres"], required=True)
    parser.add_argument("--shop", help="a reference shop's name (default: the oldest)")
    parser.add_argument("--keep", action="store_true", help="keep the program folder")
    args = parser.parse_args()
    shops = sorted(f[:-len(".sqlite.sql")] for f in os.listdir(SHOPS) if f.endswith(".sqlite.sql"))
    shop = args.shop or shops[0]

    for tool in ("Xvfb", "xdotool") + (("psql",) if args.backend == "postgres" else ()):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if args.backend == "postgres" and not os.environ.get("KZ4_TEST_PG_SERVER"):
        print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
        return SKIP

    folder = tempfile.mkdtemp(prefix=f"kz4-e2e-upgrade-{args.backend}-")
    display = Display(folder)
    session = None
    step = "setting up"
    started = time.monotonic()
    try:
        session = Session(os.path.abspath(args.program), args.backend, display, folder)
        load_shop(session, shop)
        for step, run in [("first start upgrades " + shop, lambda s: first_start_upgrades(s, shop)),
                          ("sign-in", sign_in)] + [(f.__name__, f) for f in STEPS]:
            began = time.monotonic()
            run(session)
            print(f"PASS {step} ({time.monotonic() - began:.1f} s)", flush=True)
        print(f"The upgraded shop {shop} works on {args.backend} ({time.monotonic() - started:.1f} s)")
        return 0
    except Failure as failure:
        print(f"FAIL {step}: {failure}")
        if session is not None:
            print(f"windows on the screen: {session.window_titles()}")
            session.kill()
            if os.path.exists(session.file("program.log")):
                with open(session.file("program.log"), errors="replace") as output:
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
