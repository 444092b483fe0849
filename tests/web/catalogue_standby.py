#!/usr/bin/env python3
"""The shop's catalogue on a hot standby of the shop's server, in Chromium: the counter program works on a
server of the run's own (the end-to-end harness's, taking TLS alone), the suite's script makes a standby of
it in a cluster of its own on another port as a shop's second machine gets one (scripts/pg-test-server
standby: discovane-shop-server --replication-login on the server, then --standby, streaming over TLS
verified with the shop's authority), and discovane-catalogue reads the standby through the catalogue's own
login, verifying the standby's certificate with the same authority.

A disc taken back at the counter program on the server, and kept aside for the member who waits for it,
shows so on the standby's page within seconds, the page the catalogue kept before (answered 304 to a
browser holding its tag) replaced by the new one; the shop's server stopped, the catalogue still answers and
soon says how old its figures may be; the standby stopped, the pages and the JSON answer 503 ("the
catalogue is resting") with Retry-After, at once, and the log names the standby and the cause. A catalogue
started while the standby is down rests likewise, and reads it once it answers again. The server takes the
catalogue's login on the shop's database alone (even taking TLS alone), and the standby takes the
catalogue's login alone (not the counters' "SA").

    catalogue_standby.py --program build/src/app/discovane --catalogue build/src/app/discovane-catalogue

Skipped (77) as catalogue_browser.py is, and where the suite has no test server (KZ4_TEST_PG_SERVER) or the
run is not root's (the test server's clusters are the user postgres's)."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

import catalogue_browser as browser_test  # noqa: E402
import e2e  # noqa: E402

SKIP = 77
Failure = browser_test.Failure
check = browser_test.check


def answer(url, if_none_match=None):
    """The status, the headers and the body of a GET (asking whether the answer of that tag still holds,
    where one is given), and how long it took."""
    began = time.monotonic()
    request = urllib.request.Request(url, headers={"If-None-Match": if_none_match} if if_none_match else {})
    try:
        with urllib.request.urlopen(request, timeout=30) as reply:
            return reply.status, dict(reply.headers), reply.read().decode("utf-8"), time.monotonic() - began
    except urllib.error.HTTPError as refused:
        return refused.code, dict(refused.headers), refused.read().decode("utf-8"), time.monotonic() - began


def copies_shown(driver, page):
    driver.get(page)
    return [td.text for td in driver.find_elements(browser_test.By.CSS_SELECTOR, "table.copies td:nth-child(3)")]


def refusal(server, authority, login, password, database="KZ4"):
    """psql's words where the server refuses the login over TLS (empty where it lets it in)."""
    host, _, port = server.partition(":")
    tried = subprocess.run(
        ["psql", "-X", "-A", "-t", "-c", "SELECT 1",
         f"host={host} port={port} dbname={database} user={login} sslmode=verify-full sslrootcert={authority}"],
        env=dict(os.environ, PGPASSWORD=password, PGCONNECT_TIMEOUT="10"), capture_output=True, text=True,
        timeout=60)
    return "" if tried.returncode == 0 else tried.stderr.strip() or "refused"


def logins_on_the_standby(session, standby):
    """The server takes the catalogue's login on the shop's database alone, over TLS; the standby takes the
    catalogue's login alone: the counters' "SA" is refused there."""
    db = session.db
    for database in ("postgres", "template1"):
        refused = refusal(db.server, db.authority, "CATALOGUE", db.catalogue_password, database)
        check("pg_hba.conf rejects connection" in refused, f"the catalogue's login on {database}: {refused}")
    check(refusal(db.server, db.authority, "SA", db.password) == "", "SA signs in on the shop's server")
    refused = refusal(standby, db.authority, "SA", db.password)
    check("pg_hba.conf rejects connection" in refused, f"SA on the standby: {refused}")
    check(refusal(standby, db.authority, "CATALOGUE", db.catalogue_password) == "",
          "the catalogue's login on the standby")
    print("PASS the catalogue's login refused on the server's own databases; SA refused on the standby",
          flush=True)


def start_while_the_standby_is_down(args, session, standby, work):
    """A catalogue started while its database is down serves "The catalogue is resting" (503, Retry-After:
    when it tries again) and its log names the database and the cause, no error number; once the database
    answers, the pages read it."""
    catalogue = browser_test.Catalogue(os.path.abspath(args.catalogue), session, work, server=standby)
    try:
        status, headers, body, _ = answer(catalogue.address + "/?title=hol")
        check(status == 503 and headers.get("Retry-After") == "5" and "The catalogue is resting" in body,
              f"a catalogue started while the standby is down: {status}, {headers}")
        log = catalogue.output()
        check(f"cannot read the shop's database {standby}" in log and "-2147467259" not in log and
              "Connection refused" in log, f"its log: {log}")
        session.db.script("standby-resume")
        end = time.monotonic() + 60
        while status != 200:
            check(time.monotonic() < end, f"the catalogue never read the standby once it answered: {status}")
            time.sleep(1)
            status, _, body, _ = answer(catalogue.address + "/?title=hol")
        check("SHOLAY" in body, "the page once the standby answers")
        check(f"the shop's database {standby} answers again" in catalogue.output(), catalogue.output())
        print("PASS a catalogue started while the standby was down rested (503), then read it once it answered",
              flush=True)
    except Failure:
        print("---- the second catalogue's output\n" + catalogue.output())
        raise
    finally:
        catalogue.stop()


def run(args, work):
    display = e2e.Display(work)
    session = catalogue = driver = None
    try:
        session = e2e.Session(os.path.abspath(args.program), "postgres", display, work)
        e2e.first_start(session)
        for sql in e2e.SEED + browser_test.ROWS:
            session.db.execute(sql)
        e2e.sign_in(session)
        made = session.db.script("standby")
        standby = dict(line.split("=", 1) for line in made.splitlines() if "=" in line)["KZ4_TEST_PG_STANDBY"]
        catalogue = browser_test.Catalogue(os.path.abspath(args.catalogue), session, work, server=standby)
        print(f"PASS the standby {standby} made by the script, the catalogue reading it", flush=True)
        logins_on_the_standby(session, standby)

        driver = browser_test.browser(work, "chromium")
        status, _, body, _ = answer(catalogue.address + "/api/search?title=hol")
        key = json.loads(body)["titles"][0]["key"]
        page = catalogue.address + "/title?key=" + urllib.request.quote(key, safe="")
        check(copies_shown(driver, page) == ["In", "Out"], "SHOLAY's copies on the standby before the return")
        # The page as the catalogue keeps it until the standby replays a change: the same tag, and 304 to a
        # browser that keeps it.
        _, headers, kept, _ = answer(page)
        tag = headers.get("ETag", "")
        status, headers, body, _ = answer(page, tag)
        check(tag and status == 304 and headers.get("ETag") == tag and not body,
              f"the unchanged page asked with its tag {tag!r}: {status} {headers}")
        print(f"PASS the unchanged page asked with its tag: 304", flush=True)
        browser_test.return_at_the_counter(session)
        returned = time.monotonic()
        browser_test.wait_for(lambda: copies_shown(driver, page) == ["In", "Kept for a member"],
                              "the return to show on the standby's page")
        print(f"PASS a disc returned at the counter shows as kept on the standby's page "
              f"({time.monotonic() - returned:.1f} s)", flush=True)
        status, headers, body, _ = answer(page, tag)
        check(status == 200 and headers.get("ETag") not in ("", tag) and "Kept for a member" in body
              and body != kept, f"the page kept before the return, asked with its tag: {status} {headers}")
        print("PASS the page kept before the return is replaced by the new one", flush=True)

        session.db.script("halt")  # the shop's server stops
        status, _, body, _ = answer(page)
        check(status == 200 and "Kept for a member" in body, f"the standby without its server answered {status}")
        end = time.monotonic() + 30
        while "These figures may be up to" not in body:
            check(time.monotonic() < end, "the page never said how old its figures may be")
            time.sleep(0.5)
            status, _, body, _ = answer(page)
        driver.get(page)
        note = driver.find_element(browser_test.By.CSS_SELECTOR, "main > p.note").text
        check(note.startswith("These figures may be up to ") and note.endswith(" old."), f"the note: {note}")
        _, _, body, _ = answer(catalogue.address + "/api/search?title=hol")
        check(json.loads(body).get("staleSeconds", 0) > 5, f"the JSON's age: {body}")
        print(f"PASS the server stopped, the standby's catalogue answers: \"{note}\"", flush=True)

        session.db.script("standby-halt")
        # What the catalogue keeps in memory is given until it next asks where the standby stands (a
        # fraction of a second); from then on every page reads the standby, and is refused at once.
        stopped = time.monotonic()
        while answer(catalogue.address + "/?title=hol")[0] != 503:
            check(time.monotonic() - stopped < 1, "the catalogue never saw the standby stopped")
            time.sleep(0.05)
        for target, api in (("/?title=hol", False), ("/api/search?title=hol", True), (page, False)):
            url = target if target.startswith("http") else catalogue.address + target
            for _ in range(3):
                status, headers, body, took = answer(url)
                check(status == 503 and "Retry-After" in headers and took < 5,
                      f"{target} with the standby stopped: {status} in {took:.1f} s, {headers}")
                check(("the catalogue is resting" in body.lower()),
                      f"{target} with the standby stopped says: {body[:300]}")
                if api:
                    check("error" in json.loads(body), f"{target}: {body}")
        driver.get(catalogue.address + "/")
        check(driver.find_element(browser_test.By.TAG_NAME, "h1").text == "The catalogue is resting",
              "the page with the standby stopped")
        print("PASS the standby stopped: 503, the catalogue is resting, with Retry-After, at once", flush=True)
        log = catalogue.output()
        check(f"cannot read the shop's database {standby}" in log and "-2147467259" not in log,
              f"the catalogue's log names the standby and the cause, no error number: {log}")
        resting = os.path.join(work, "resting")
        os.mkdir(resting)
        start_while_the_standby_is_down(args, session, standby, resting)
    except (Failure, e2e.Failure) as failure:
        if catalogue is not None:
            print("---- catalogue output\n" + catalogue.output())
        raise Failure(str(failure))
    finally:
        browser_test.tear_down(driver, catalogue, session, display)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the folder")
    args = parser.parse_args()
    if browser_test.webdriver is None:
        print("SKIP: python3-selenium is not installed (scripts/setup installs it)")
        return SKIP
    for tool in (browser_test.CHROMIUM, browser_test.CHROMEDRIVER, "Xvfb", "xdotool", "psql", "openssl"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if not os.environ.get("KZ4_TEST_PG_SERVER"):
        print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
        return SKIP
    if os.geteuid() != 0:
        print("SKIP: the test server's clusters are the user postgres's, taken on by root")
        return SKIP
    work = tempfile.mkdtemp(prefix="kz4-catalogue-standby-")
    try:
        run(args, work)
        print("All checks of the catalogue on the standby passed")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        if args.keep:
            print(f"folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
