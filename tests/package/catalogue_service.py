"""The web catalogue as the package installs it, for the package tests: its unit's command and user, a
shop's title to find, a folder set up as the service's, and a title fetched over HTTP."""

import contextlib
import json
import os
import shutil
import sqlite3
import time
import urllib.parse
import urllib.request

import e2e  # the suite's harness (the package tests put it on the path)

free_port = e2e.free_port

UNIT = "lib/systemd/system/discovane-catalogue.service"
FOLDER = "etc/discovane/catalogue"
USER = "discovane-catalogue"
TITLE = "SHOLAY <UNCUT>"
# A title the shop has: two copies, one of them out (with a member the catalogue never names).
TITLE_ROWS = [
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLOCATION) VALUES ('D', 'DW00001', ?, 'A-1')",
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLOCATION, FTAKEN) "
    "VALUES ('D', 'DW00002', ?, 'A-2', '0101')",
]


class Failure(Exception):
    pass


def unit_service(root="/"):
    """The installed unit's [Service] lines that say how the service runs: {"ExecStart": ..., "User": ...}."""
    with open(os.path.join(root, UNIT)) as unit:
        lines = unit.read().splitlines()
    service = lines.index("[Service]")
    keys = {}
    for line in lines[service + 1:]:
        if line.startswith("["):
            break
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            keys.setdefault(key, value)
    for needed in ("ExecStart", "User", "Group"):
        if needed not in keys:
            raise Failure(f"the unit has no {needed}")
    return keys


def add_title(database):
    """The title, written into a shop's embedded database as a counter would store it."""
    with contextlib.closing(sqlite3.connect(database, timeout=10)) as db, db:
        for sql in TITLE_ROWS:
            db.execute(sql, (TITLE,))


def service_folder(folder, shop_database, listen, uid, gid):
    """The service's folder holding a copy of a shop's embedded database and the settings naming it and
    where to listen, the service's user's alone."""
    shutil.copyfile(shop_database, os.path.join(folder, "KZ4.db"))
    with open(os.path.join(folder, "Quellbar.INI"), "w", newline="") as ini:
        ini.write(f"[APATH]\r\nDBASEPATH=ACCESS\r\n[CATALOGUE]\r\nLISTEN={listen}\r\n")
    for name in ("KZ4.db", "Quellbar.INI"):
        os.chown(os.path.join(folder, name), uid, gid)
        os.chmod(os.path.join(folder, name), 0o600)


def check_folder(folder, uid):
    """The service's folder: its user's alone."""
    status = os.stat(folder)
    if status.st_uid != uid or status.st_mode & 0o077:
        raise Failure(f"{folder} is not the service's user's alone: uid {status.st_uid}, mode {oct(status.st_mode)}")


def fetch_title(address, process=None, seconds=30):
    """The title found at the catalogue's address, its copies in and out: polled until the catalogue
    answers (it ended: a failure); the first page answered too."""
    end = time.monotonic() + seconds
    query = urllib.parse.urlencode({"title": "uncut"})
    while True:
        try:
            with urllib.request.urlopen(f"{address}/api/search?{query}", timeout=10) as answer:
                titles = json.loads(answer.read())["titles"]
            break
        except OSError as error:
            if (process is not None and process.poll() is not None) or time.monotonic() > end:
                raise Failure(f"the catalogue at {address} did not answer: {error}")
            time.sleep(0.2)
    found = [(t["name"], t["copiesIn"], t["copiesOut"]) for t in titles]
    if found != [(TITLE, 1, 1)]:
        raise Failure(f"the catalogue found {found}")
    with urllib.request.urlopen(f"{address}/?{query}", timeout=10) as answer:
        page = answer.read().decode()
    if "SHOLAY &lt;UNCUT&gt;" not in page or "0101" in page:
        raise Failure("the catalogue's page does not show the title as text, or names its member")
