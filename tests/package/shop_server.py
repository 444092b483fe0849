#!/usr/bin/env python3
"""The shop-server script (packaging/discovane-shop-server) on a throw-away server of the test's own: the
login "SA" it makes is an ordinary role that owns the database "KZ4" and its collation; run again with a
password full of quotes and backslashes, it changes the password (the old one no longer signs in) and
writes a counter's settings file readable by its owner only, also onto a file that was there readable by
all (made private before the password goes in); with --owner it writes the file as the counter's user, who
owns it, in a folder of that user's made for it, and follows no link that user planted to another's file;
an empty password is refused. With --catalogue-login it makes the login "CATALOGUE" of the web catalogue: an
ordinary login that inherits nothing, reads only and holds few connections, which may read the views of "SA"
named WEB...V and no table nor any other view, nor make a temporary object; it writes the catalogue's
settings file readable by its owner only, leaves "SA" as it was, and run again changes its password.
With --from-file it moves a counter's shop (a shop of the program's version in the embedded database of the
counter's user) into "KZ4" as that user: refused while the server's database holds rows, with nothing
written and the file as it was; once it is empty, moved, the counter's settings file pointing at the server
(its other lines kept) and the file kept beside it renamed, both the counter's user's. With --to-file it saves
the server's shop into a new file of the counter's user (--owner), and refuses a file that is there.

A counter working on a server set up this way (saves, reports, backup, restore, re-index) is the suite's
PostgreSQL run itself: scripts/pg-test-server sets every test server up with this script.

Skipped (77) without the PostgreSQL server and client programs, or when not run as root."""

import argparse
import contextlib
import glob
import os
import pwd
import shutil
import socket
import sqlite3
import stat
import subprocess
import sys
import tempfile

SKIP = 77
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SERVER = os.path.join(SOURCE, "scripts", "pg-test-server")
SETUP = os.path.join(SOURCE, "packaging", "discovane-shop-server")
NEW_PASSWORD = "it's \"odd\" \\ $HOME `x` ;--"


def free_port():
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_STREAM)) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Check:
    def __init__(self):
        self.failed = []

    def __call__(self, condition, what):
        print(("PASS " if condition else "FAIL ") + what, flush=True)
        if not condition:
            self.failed.append(what)


def counter_shop(home, user, version):
    """A counter's shop folder in the user's home: the latest reference shop (whose tables are this version's)
    in its embedded database, stamped with the program's version, and its settings file, the user's alone."""
    folder = os.path.join(home, "shop")
    os.mkdir(folder, 0o700)
    (script,) = sorted(glob.glob(os.path.join(SOURCE, "tests", "reference-shops", "*.sqlite.sql")))[-1:]
    database = os.path.join(folder, "KZ4.db")
    with contextlib.closing(sqlite3.connect(database)) as db:
        with open(script) as sql:
            db.executescript(sql.read())
        db.execute("UPDATE CONTROL SET FVERSION = ?", (version,))
        db.commit()
        db.execute("PRAGMA journal_mode=WAL")
    settings = os.path.join(folder, "Quellbar.INI")
    with open(settings, "w", newline="") as ini:
        ini.write("[APATH]\r\nDBASEPATH=ACCESS\r\nDOSPRINTER=dotmatrix\r\n")
    for path in (folder, database, settings):
        os.chown(path, user.pw_uid, user.pw_gid)
        os.chmod(path, 0o700 if path == folder else 0o600)
    return folder, database


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--move-shop", help="the program that moves a shop (discovane-move-shop)")
    parser.add_argument("--version", help="the program's version")
    args = parser.parse_args()
    if not shutil.which("psql") or not [d for d in os.listdir("/usr/lib/postgresql") if d]:
        print("SKIP: the PostgreSQL server is not installed (scripts/setup installs it)")
        return SKIP
    if os.geteuid() != 0:
        print("SKIP: the server runs as the user postgres, taken on by root")
        return SKIP
    check = Check()
    work = tempfile.mkdtemp(prefix="kz4-shop-server-")
    os.chmod(work, 0o711)  # the server's user makes its cluster in here
    port = str(free_port())
    cluster = os.path.join(work, "cluster")
    server_env = dict(os.environ, KZ4_PG_DIR=cluster, KZ4_PG_PORT=port)
    try:
        started = subprocess.run([SERVER, "start"], env=server_env, capture_output=True, text=True, timeout=120)
        if started.returncode != 0:
            print(f"FAIL pg-test-server start: {started.stderr}")
            return 1
        values = dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)
        password = values["KZ4_TEST_PG_PASSWORD"]

        def psql(sql, user="SA", secret=password, database="KZ4"):
            return subprocess.run(
                ["psql", "-X", "-A", "-t", "-h", "127.0.0.1", "-p", port, "-U", user, "-d", database, "-c", sql],
                env=dict(os.environ, PGPASSWORD=secret, PGCONNECT_TIMEOUT="10"), capture_output=True,
                text=True, timeout=60)

        role = psql("SELECT rolsuper, rolcreaterole, rolcreatedb, rolreplication, rolbypassrls FROM pg_roles "
                    "WHERE rolname = current_user").stdout.strip()
        check(role == "f|f|t|f|f", f'"SA" is an ordinary role with CREATEDB only: {role!r}')
        owners = psql("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'KZ4' UNION ALL "
                      "SELECT pg_get_userbyid(collowner) FROM pg_collation WHERE collname = 'kz_ci'").stdout.split()
        check(owners == ["SA", "SA"], f'"SA" owns the database "KZ4" and the collation kz_ci: {owners}')
        with open(os.path.join(cluster, "Quellbar.INI"), newline="") as ini:
            check(ini.read() == f"[APATH]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=127.0.0.1:{port}\r\n"
                                f"PASSWORD={password}\r\n", "the counter's settings file holds the lines")

        setup = [SETUP, "--port", port, "--socket-dir", cluster, "--server-name", f"127.0.0.1:{port}"]
        secret_file = os.path.join(work, "secret")
        with open(secret_file, "w") as secret:
            secret.write(NEW_PASSWORD + "\n")
        settings = os.path.join(work, "Quellbar.INI")
        again = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", settings],
                               capture_output=True, text=True, timeout=60)
        check(again.returncode == 0, f"run again with another password: {again.stderr.strip()}")
        check(NEW_PASSWORD not in again.stdout + again.stderr, "the password is not shown")
        check(psql("SELECT 1", secret=NEW_PASSWORD).stdout.strip() == "1", "the new password signs in")
        check(psql("SELECT 1").returncode != 0, "the old password no longer signs in")
        check(stat.S_IMODE(os.stat(settings).st_mode) == 0o600, "the settings file is readable by its owner only")
        with open(settings, newline="") as ini:
            check(f"PASSWORD={NEW_PASSWORD}\r\n" in ini.read(), "the settings file holds the new password")

        # A settings file that was there, readable by all: private before the password goes in.
        older = os.path.join(work, "older.INI")
        with open(older, "w") as ini:
            ini.write("[APATH]\r\nDBASEPATH=ACCESS\r\n")
        os.chmod(older, 0o644)
        onto = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", older],
                              capture_output=True, text=True, timeout=60)
        check(onto.returncode == 0 and stat.S_IMODE(os.stat(older).st_mode) == 0o600,
              f"an existing settings file readable by all is made its owner's alone: {onto.stderr.strip()}")

        # For the counter's user: written as that user, in a folder made for it, the user's alone.
        counter = pwd.getpwnam("nobody")
        home = os.path.join(work, "counter-home")
        os.mkdir(home, 0o700)
        os.chown(home, counter.pw_uid, counter.pw_gid)
        theirs = os.path.join(home, ".local", "share", "discovane", "Quellbar.INI")
        owned = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", theirs, "--owner",
                                        "nobody"], capture_output=True, text=True, timeout=60)
        info = os.stat(theirs) if os.path.exists(theirs) else None
        check(owned.returncode == 0 and info is not None and info.st_uid == counter.pw_uid and
              stat.S_IMODE(info.st_mode) == 0o600 and
              stat.S_IMODE(os.stat(os.path.dirname(theirs)).st_mode) == 0o700,
              f"--owner: the file is the counter's user's and private, in a private folder: {owned.stderr.strip()}")
        # A link the counter's user put in the file's place, to a file of root's: not followed with root's
        # rights.
        target = os.path.join(work, "roots-file")
        with open(target, "w") as kept:
            kept.write("root's\n")
        os.chmod(target, 0o600)
        os.remove(theirs)
        os.symlink(target, theirs)
        os.lchown(theirs, counter.pw_uid, counter.pw_gid)
        followed = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", theirs, "--owner",
                                           "nobody"], capture_output=True, text=True, timeout=60)
        with open(target) as kept:
            check(followed.returncode != 0 and kept.read() == "root's\n" and
                  stat.S_IMODE(os.stat(target).st_mode) == 0o600 and os.stat(target).st_uid == 0,
                  "a link in the file's place leads nowhere the counter's user may not write")

        # The web catalogue's login, on a database holding a members' table, a view of it and a view of the
        # catalogue's.
        made = psql("CREATE TABLE mascust (fcustname text); INSERT INTO mascust VALUES ('ANITA'); "
                    "CREATE VIEW feebalv AS SELECT fcustname FROM mascust; "
                    "CREATE VIEW webdiscv AS SELECT 'D0001' AS fmediacode", secret=NEW_PASSWORD)
        check(made.returncode == 0, f"a shop's tables and views: {made.stderr.strip()}")
        catalogue_file = os.path.join(work, "catalogue.ini")
        for attempt, catalogue_password in enumerate(["catalogue's \"first\"", "catalogue-second"]):
            with open(secret_file, "w") as secret:
                secret.write(catalogue_password + "\n")
            login = subprocess.run(setup + ["--catalogue-login", "--password-file", secret_file, "--settings-file",
                                            catalogue_file], capture_output=True, text=True, timeout=60)
            check(login.returncode == 0, f"--catalogue-login, run {attempt + 1}: {login.stderr.strip()}")
            check(catalogue_password not in login.stdout + login.stderr, "the catalogue's password is not shown")
        role = psql("SELECT rolsuper, rolcreaterole, rolcreatedb, rolreplication, rolbypassrls, rolinherit, "
                    "rolconnlimit FROM pg_roles WHERE rolname = 'CATALOGUE'", secret=NEW_PASSWORD).stdout.strip()
        check(role == "f|f|f|f|f|f|32", f'"CATALOGUE" is an ordinary login that inherits nothing: {role!r}')

        def as_catalogue(sql, secret="catalogue-second"):
            return psql(sql, user="CATALOGUE", secret=secret)

        check(as_catalogue("SELECT fmediacode FROM webdiscv").stdout.strip() == "D0001",
              "the catalogue's login reads the catalogue's view")
        check(as_catalogue("SELECT 1", secret="catalogue's \"first\"").returncode != 0,
              "its earlier password no longer signs in")
        check(as_catalogue("SHOW default_transaction_read_only").stdout.strip() == "on", "its sessions read only")
        for what, sql in [("a table", "SELECT * FROM mascust"), ("another view", "SELECT * FROM feebalv"),
                          ("a temporary table", "BEGIN READ WRITE; CREATE TEMP TABLE t (a int); COMMIT"),
                          ("a table of its own", "BEGIN READ WRITE; CREATE TABLE t (a int); COMMIT")]:
            refused = as_catalogue(sql)
            check(refused.returncode != 0 and "permission denied" in refused.stderr,
                  f"the catalogue's login is refused {what}: {refused.stderr.strip()}")
        check(psql("SELECT 1", secret=NEW_PASSWORD).stdout.strip() == "1", '"SA" keeps its password')
        check(stat.S_IMODE(os.stat(catalogue_file).st_mode) == 0o600,
              "the catalogue's settings file is readable by its owner only")
        with open(catalogue_file, newline="") as ini:
            check(ini.read() == f"[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=127.0.0.1:{port}\r\n"
                                f"LOGIN=CATALOGUE\r\nPASSWORD=catalogue-second\r\n",
                  "the catalogue's settings file holds its lines")

        if args.move_shop:
            move_checks(check, setup, psql, work, home, counter, port, args)

        empty = subprocess.run(setup + ["--password-file", "-"], input="\n", capture_output=True, text=True,
                               timeout=60)
        check(empty.returncode != 0 and "empty" in empty.stderr, "an empty password is refused")
        check(psql("SELECT 1", secret=NEW_PASSWORD).stdout.strip() == "1", "a refused run changes nothing")
    finally:
        subprocess.run([SERVER, "stop"], env=server_env, capture_output=True, timeout=120)
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(check.failed)} failed" if check.failed else "All shop-server checks passed")
    return 1 if check.failed else 0


def move_checks(check, setup, psql, work, home, counter, port, args):
    """--from-file and --to-file, as root for the counter's user; "KZ4" holds the catalogue checks' rows."""
    env = dict(os.environ, DISCOVANE_MOVE_SHOP=args.move_shop)
    secret_file = os.path.join(work, "sa-secret")
    with open(secret_file, "w") as secret:
        secret.write(NEW_PASSWORD + "\n")
    folder, database = counter_shop(home, counter, args.version)
    with open(database, "rb") as kept:
        file_bytes = kept.read()

    def move(*options):
        return subprocess.run(setup + ["--password-file", secret_file, *options], env=env, capture_output=True,
                              text=True, timeout=120)

    refused = move("--from-file", database)
    with open(database, "rb") as kept:
        check(refused.returncode == 1 and "is not empty: its table MASCUST holds rows" in refused.stderr and
              kept.read() == file_bytes and sorted(os.listdir(folder)) == ["KZ4.db", "Quellbar.INI"],
              f"--from-file onto a database holding rows is refused, the file as it was: {refused.stderr.strip()}")
    check(psql("DROP VIEW webdiscv; DROP VIEW feebalv; DROP TABLE mascust", secret=NEW_PASSWORD).returncode == 0,
          "the catalogue checks' rows taken away")
    moved = move("--from-file", database)
    check(moved.returncode == 0 and "is on the server 127.0.0.1:" + port + " now" in moved.stdout,
          f"--from-file moves the shop: {moved.stdout.strip()} {moved.stderr.strip()}")
    check(NEW_PASSWORD not in moved.stdout + moved.stderr, "the password is not shown")
    kept = glob.glob(os.path.join(folder, "KZ4-moved-*.db"))
    check(not os.path.exists(database) and len(kept) == 1 and os.stat(kept[0]).st_uid == counter.pw_uid,
          f"the file is kept beside it, renamed, the counter's user's: {sorted(os.listdir(folder))}")
    if kept:
        with open(kept[0], "rb") as renamed:
            check(renamed.read() == file_bytes, "the file kept is the file as it was")
    settings = os.path.join(folder, "Quellbar.INI")
    with open(settings, newline="") as ini:
        lines = ini.read().split("\r\n")
    check({"DBASEPATH=SQLSRVR", f"SERVERNAME=127.0.0.1:{port}", f"PASSWORD={NEW_PASSWORD}",
           "DOSPRINTER=dotmatrix"} <= set(lines) and os.stat(settings).st_uid == counter.pw_uid and
          stat.S_IMODE(os.stat(settings).st_mode) == 0o600,
          f"the settings file names the server, keeps its lines and stays the counter's user's: {lines}")
    members = psql("SELECT COUNT(*) FROM mascust", secret=NEW_PASSWORD).stdout.strip()
    with contextlib.closing(sqlite3.connect(kept[0] if kept else database)) as db:
        in_file = str(db.execute("SELECT COUNT(*) FROM MASCUST").fetchone()[0])
    check(members == in_file and members != "0", f"the server holds the file's members: {members}, {in_file}")

    saved = os.path.join(home, "stick.db")
    to_file = move("--to-file", saved, "--owner", counter.pw_name)
    check(to_file.returncode == 0 and os.path.exists(saved) and os.stat(saved).st_uid == counter.pw_uid and
          stat.S_IMODE(os.stat(saved).st_mode) == 0o600,
          f"--to-file writes a new file of the counter's user, readable by its owner only: {to_file.stderr.strip()}")
    if os.path.exists(saved):
        with contextlib.closing(sqlite3.connect(saved)) as db:
            check(str(db.execute("SELECT COUNT(*) FROM MASCUST").fetchone()[0]) == members,
                  "the file holds the server's members")
    again = move("--to-file", saved, "--owner", counter.pw_name)
    check(again.returncode == 1 and "is there already" in again.stderr, "--to-file refuses a file that is there")


if __name__ == "__main__":
    sys.exit(main())
