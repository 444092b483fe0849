#!/usr/bin/env python3
"""The shop's catalogue on the web in a real browser: Chromium headless, driven by Selenium through Debian's
chromedriver, against discovane-catalogue reading a shop the counter program built and works on (the
end-to-end harness, tests/e2e/e2e.py, under its own virtual display).

    catalogue_browser.py --program build/src/app/discovane --catalogue build/src/app/discovane-catalogue
                         --backend sqlite|postgres [--keep]

By keys alone: a search by a part of the title and a language, the result with its copies in, kept for
members and out and the members waiting, the title's page with its copies and places; a disc taken back at
the counter program and kept aside for the member who waits for it shows as kept, not in, at the next load; every control has its label and the focus walks them in order; the pages at
375 px (a phone) and at 1366 px read whole, nothing wider than the window (screenshots kept with --keep);
with JavaScript off the search works the same; a title holding markup shows as the text it is; no member's
name or code appears on any page or in the JSON; /metrics counts the searches read from the database and
given from memory, the answers' memory and the database's generation and position. On the server the
catalogue signs in with its own login.
Every thread of the catalogue runs at a niceness of 10 or more, below a counter on the same machine.

Skipped (77) without chromium, chromedriver, python3-selenium, Xvfb or xdotool, and on PostgreSQL without
the suite's test server (KZ4_TEST_PG_SERVER)."""

import argparse
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

try:
    from selenium import webdriver
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    # Debian's python3-selenium belongs to Debian's Python; another one on the path does not see it.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    webdriver = None

import e2e  # noqa: E402
import glance  # noqa: E402

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
TODAY = datetime.date.today()


def day(days_ago):
    return f"{TODAY - datetime.timedelta(days=days_ago):%Y-%m-%d} 00:00:00"


MARKUP = "<script>alert('x')</script> & \"QUOTED\""
# A shop's titles as the counter keeps them: SHOLAY has a copy in at A-1 and one out with MEENA at A-2,
# bought five days ago, lent twice this month, and NISHA waits for it; a title holding markup; a title with
# a right-to-left override; a title bought long ago.
ROWS = [
    "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('TA', 'TAMIL', 'T')",
    *(f"INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('{code}', '{name}')"
      for code, name in [("R201", "MEENA"), ("R202", "NISHA")]),
    *(f"INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FMOVIETYPE, FACTOR, FLOCATION, FDOP, "
      f"FTAKEN) VALUES ('D', '{code}', 'SHOLAY', 'HI', 'AC', 'AMITABH, DHARMENDRA', '{place}', '{day(5)}', {taken})"
      for code, place, taken in [("DC00001", "A-1", "NULL"), ("DC00002", "A-2", "'R201'")]),
    f"INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FEMPCODE) "
    f"VALUES ('05001', 'R202', 'D', 'DC00001', '{day(4)}', '{day(3)}', 1, 10, 'E1')",
    f"INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
    f"VALUES ('05002', 'R201', 'D', 'DC00002', '{day(2)}', 10, 'E1')",
    f"INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS, FUSERNAME) "
    f"VALUES (1, '{day(1)}', 'R202', 'D', 'SHOLAY', 'W', 'ADMIN')",
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FMOVIETYPE, FLOCATION, FDOP) "
    f"VALUES ('D', 'DC00003', '{MARKUP.replace(chr(39), chr(39) * 2)}', 'TA', 'AC', 'B<1>', '{day(40)}')",
    "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FMOVIETYPE, FLOCATION, FDOP) "
    f"VALUES ('D', 'DC00004', '\u202eRORRIM', 'TA', 'AC', 'C-3', '{day(400)}')",
]
MEMBERS = ("MEENA", "NISHA", "R201", "R202", "ASHA", "0101", "KAVYA")


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as answer:
        return answer.status, answer.read().decode("utf-8")


class Catalogue:
    """discovane-catalogue on a loopback port of its own, reading the session's shop."""

    def __init__(self, program, session, work, server=None):
        self.folder = session.folder
        if session.backend == "postgres":
            # The catalogue's own folder, as the service's: its server and its own login.
            self.folder = os.path.join(work, "catalogue")
            os.mkdir(self.folder)
            with open(os.path.join(self.folder, "Quellbar.INI"), "w", newline="") as ini:
                ini.write(f"[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME={server or session.db.server}\r\n"
                          f"SERVERCA={session.db.authority}\r\n"
                          f"LOGIN=CATALOGUE\r\nPASSWORD={session.db.catalogue_password}\r\n")
            os.chmod(os.path.join(self.folder, "Quellbar.INI"), 0o600)
        with open(os.path.join(self.folder, "Quellbar.INI"), "a", newline="") as ini:
            ini.write("[CATALOGUE]\r\nSHOPNAME=GALAXY <VIDEO> & SONS\r\n")
        self.port = e2e.free_port()
        self.address = f"http://127.0.0.1:{self.port}"
        self.log = os.path.join(work, "catalogue.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen([program, "--folder", self.folder, "--listen", f"127.0.0.1:{self.port}"],
                                            stdout=log, stderr=subprocess.STDOUT)
        end = time.monotonic() + e2e.TIMEOUT
        while True:
            try:
                if fetch(self.address + "/catalogue.css")[0] == 200:
                    return
            except OSError:
                pass
            if self.process.poll() is not None or time.monotonic() > end:
                raise Failure(f"the catalogue did not start: {self.output()}")
            time.sleep(0.1)

    def output(self):
        with open(self.log, errors="replace") as log:
            return log.read()[-3000:]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


def browser(work, name, javascript=True):
    """Chromium headless with a profile of its own that reaches nothing but the catalogue."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--lang=en-GB", f"--user-data-dir={os.path.join(work, name)}"):
        options.add_argument(argument)
    if not javascript:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER, log_path=os.path.join(work, name + ".log")),
                              options=options)
    driver.set_page_load_timeout(e2e.TIMEOUT)
    return driver


def viewport(driver, width, height, phone):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})


def active(driver):
    return driver.switch_to.active_element


def press(driver, *keys):
    for key in keys:
        active(driver).send_keys(key)


def tab_to(driver, describe, wanted, limit=40):
    """Tab until the focused element is the wanted one (wanted(element) true); the element."""
    for _ in range(limit):
        press(driver, Keys.TAB)
        element = active(driver)
        if wanted(element):
            return element
    raise Failure(f"Tab never reached {describe}")


def wait_for(condition, what):
    end = time.monotonic() + e2e.TIMEOUT
    while not condition():
        if time.monotonic() > end:
            raise Failure(f"waited in vain for {what}")
        time.sleep(0.05)


def no_member_shown(text, where):
    for member in MEMBERS:
        check(member not in text, f"{where} shows {member}")


def fits_the_window(driver, where):
    sizes = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
    check(sizes[0] <= sizes[1], f"{where} is {sizes[0]} px wide in a window of {sizes[1]} px")


def screenshot(driver, shots, name, width):
    """The window's picture, kept: as wide as the window and not blank (dark text on the page)."""
    path = os.path.join(shots, name + ".png")
    driver.save_screenshot(path)
    shot_width, _, rows = glance.read_png(path)
    check(shot_width == width, f"{name}: a picture {shot_width} px wide")
    dark = sum(1 for row in rows[::4] for pixel in row[::4] if max(pixel) < 80)
    check(dark > 50, f"{name}: the picture shows no text")
    return path


def facts(container):
    """The facts a list of them shows: {"Copies in": "1", ...}."""
    return {d.find_element(By.TAG_NAME, "dt").text: d.find_element(By.TAG_NAME, "dd").text
            for d in container.find_elements(By.CSS_SELECTOR, "dl.facts > div")}


def result_facts(driver, name):
    """The facts shown under a title of the results."""
    for item in driver.find_elements(By.CSS_SELECTOR, "ul.titles > li"):
        if item.find_element(By.TAG_NAME, "a").text == name:
            return facts(item)
    raise Failure(f"{name} is not among the results")


def search_by_keys(driver, catalogue, title, language_steps, read_labels=True):
    """From the first page, by keys alone: Tab walks the site's name, then each control in order (each with
    its one label, read by script where `read_labels`); the title typed, the language chosen with Down,
    Enter searches."""
    driver.get(catalogue.address + "/")
    driver.find_element(By.TAG_NAME, "body")  # loaded
    press(driver, Keys.TAB)
    check(active(driver).get_attribute("href") == catalogue.address + "/", "the first stop is not the site's name")
    order = []
    for _ in range(5):
        press(driver, Keys.TAB)
        element = active(driver)
        order.append(element.get_attribute("id") or element.text)
        if read_labels and element.tag_name in ("input", "select"):
            labels = driver.execute_script("return Array.from(arguments[0].labels).map(l => l.textContent)",
                                           element)
            check(len(labels) == 1 and labels[0], f"{order[-1]} has no label: {labels}")
    check(order == ["title", "actor", "language", "category", "Search"], f"the focus walks {order}")
    for _ in range(4):
        press(driver, Keys.SHIFT + Keys.TAB)
    check(active(driver).get_attribute("id") == "title", "Shift+Tab does not walk back to the title")
    # The title, the language (Down from "All languages"), on past the category to the button: Enter.
    first = driver.current_url
    press(driver, title, Keys.TAB, Keys.TAB, *([Keys.DOWN] * language_steps), Keys.TAB, Keys.TAB)
    check(active(driver).text == "Search", "the focus is not on the button")
    press(driver, Keys.ENTER)
    wait_for(lambda: driver.current_url != first, "the search's page")


def check_home(driver, catalogue):
    driver.get(catalogue.address + "/")
    page = driver.page_source
    check(driver.find_element(By.TAG_NAME, "html").get_attribute("lang") == "en", "no language declared")
    check(driver.title.startswith("\u2068GALAXY <VIDEO> & SONS"), f"the page's title: {driver.title!r}")
    headings = [h.tag_name for h in driver.find_elements(By.CSS_SELECTOR, "h1, h2, h3")]
    check(headings[:2] == ["h1", "h2"] and headings.count("h1") == 1, f"headings: {headings}")
    new = driver.find_element(By.XPATH, "//h2[.='New on the shelf']/following-sibling::ul[1]")
    asked = driver.find_element(By.XPATH, "//h2[.='Most asked for']/following-sibling::ul[1]")
    check("SHOLAY" in new.text and "RORRIM" not in new.text, f"new on the shelf: {new.text!r}")
    check("SHOLAY" in asked.text, f"most asked for: {asked.text!r}")
    no_member_shown(page, "the first page")


def check_search_and_title(driver, catalogue, shots, backend):
    search_by_keys(driver, catalogue, "hol", 1)  # "All languages", then HINDI
    check(driver.current_url.startswith(catalogue.address + "/?title=hol&actor=&language=HI"),
          f"the search went to {driver.current_url}")
    found = result_facts(driver, "SHOLAY")
    check(found == {"Type": "ACTION", "Language": "HINDI", "Category": "DVD", "Copies in": "1",
                    "Kept for members": "0", "Copies out": "1", "Members waiting": "1"}, f"SHOLAY found: {found}")
    no_member_shown(driver.page_source, "the results")
    link = tab_to(driver, "SHOLAY's link", lambda e: e.tag_name == "a" and e.text == "SHOLAY")
    press(driver, Keys.ENTER)
    wait_for(lambda: "/title?key=" in driver.current_url, "the title's page opened by Enter")
    check(driver.find_element(By.TAG_NAME, "h1").text == "SHOLAY", "the title's page heading")
    del link
    copies = [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
              for tr in driver.find_elements(By.CSS_SELECTOR, "table.copies tbody tr")]
    check(copies == [["DC00001", "A-1", "In"], ["DC00002", "A-2", "Out"]], f"SHOLAY's copies: {copies}")
    no_member_shown(driver.page_source, "the title's page")
    for width, height, phone in ((375, 812, True), (1366, 768, False)):
        viewport(driver, width, height, phone)
        driver.refresh()
        fits_the_window(driver, f"the title's page at {width} px")
        screenshot(driver, shots, f"{backend}-title-{width}", width)
    return driver.current_url


def return_at_the_counter(s):
    """The Return window, by keys: MEENA's disc DC00002 ticked and taken back with 20 paid."""
    s.keys("ctrl+r")
    s.wait_main_title(r"\[Return \. \. \.\]$")
    s.keys("F4", "Return", "Return")
    s.type("r201")
    s.keys("Return", "space", "Tab")
    s.type("20")
    s.keys("Tab", "F6")
    s.confirm_user()
    s.focus_main()
    s.poll(lambda: s.rows("SELECT FMEDIACODE FROM CIRCULATE WHERE FCUSTCODE = 'R201' AND FDOR IS NULL") == [],
           "the loan closed")
    s.keys("ctrl+t")


def check_kept_after_the_return(driver):
    """SHOLAY's disc taken back at the counter was set aside for NISHA, who waits for the title: kept for a
    member, not in; the title counts one copy in, one kept, none out, and no member waiting (NISHA's copy is
    kept for her)."""
    copies = [td.text for td in driver.find_elements(By.CSS_SELECTOR, "table.copies td:nth-child(3)")]
    check(copies == ["In", "Kept for a member"], f"SHOLAY's copies after the return: {copies}")
    counts = facts(driver.find_element(By.TAG_NAME, "main"))
    check((counts["Copies in"], counts["Kept for members"], counts["Copies out"], counts["Members waiting"]) ==
          ("1", "1", "0", "0"), f"SHOLAY's counts after the return: {counts}")


def check_pages_fit(driver, catalogue, shots, backend):
    for width, height, phone in ((375, 812, True), (1366, 768, False)):
        viewport(driver, width, height, phone)
        for name, target in (("home", "/"), ("results", "/?title=o"), ("markup", "/?title=script")):
            driver.get(catalogue.address + target)
            fits_the_window(driver, f"{target} at {width} px")
            screenshot(driver, shots, f"{backend}-{name}-{width}", width)


def check_markup_is_text(driver, catalogue):
    driver.get(catalogue.address + "/?title=script")
    names = [a.text for a in driver.find_elements(By.CSS_SELECTOR, "ul.titles > li a")]
    check(names == [MARKUP], f"the title holding markup shows as {names}")
    try:
        driver.switch_to.alert
        raise Failure("the title's markup ran as script")
    except NoAlertPresentException:
        pass
    check(not driver.find_elements(By.CSS_SELECTOR, "main script"), "the title's markup became an element")
    driver.find_element(By.CSS_SELECTOR, "ul.titles > li a").click()
    check(driver.find_element(By.TAG_NAME, "h1").text == MARKUP, "the title's page heading")
    places = [td.text for td in driver.find_elements(By.CSS_SELECTOR, "table.copies td:nth-child(2)")]
    check(places == ["B<1>"], f"the place holding markup: {places}")
    # The right-to-left override stays inside its title: the words after it read as written.
    driver.get(catalogue.address + "/?title=rorrim")
    item = driver.find_element(By.CSS_SELECTOR, "ul.titles > li")
    check("\u202eRORRIM" in item.find_element(By.TAG_NAME, "bdi").text, "the right-to-left title")
    check("Copies in" in item.text, "the facts after a right-to-left title")


def check_json(catalogue):
    status, body = fetch(catalogue.address + "/api/search?title=hol")
    check(status == 200, f"/api/search answered {status}")
    titles = json.loads(body)["titles"]
    check([(t["name"], t["copiesIn"], t["copiesKept"], t["copiesOut"], t["waiting"]) for t in titles] ==
          [("SHOLAY", 1, 1, 0, 0)], f"/api/search after the return (NISHA's copy kept, she waits no more): {titles}")
    status, body = fetch(catalogue.address + "/api/title?key=" + urllib.request.quote(titles[0]["key"], safe=""))
    copies = json.loads(body)["copies"]
    check([(c["code"], c["location"], c["in"], c["kept"]) for c in copies] ==
          [("DC00001", "A-1", True, False), ("DC00002", "A-2", False, True)], f"/api/title: {copies}")
    for path in ("/api/new", "/api/most-asked-for", "/api/choices", "/api/search?title=o"):
        no_member_shown(fetch(catalogue.address + path)[1], path)


def metrics(catalogue):
    """The figures at /metrics, fetched from this machine, by their names and labels."""
    status, body = fetch(catalogue.address + "/metrics")
    check(status == 200, f"/metrics answered {status}")
    return {line.rsplit(" ", 1)[0]: float(line.rsplit(" ", 1)[1])
            for line in body.splitlines() if line and not line.startswith("#")}


def check_metrics(catalogue):
    """What the catalogue did, at /metrics: the searches read from the database, and a search asked again
    while the shop stays as it is given from memory; the answers' memory within its bound; the generation
    moved by the return at the counter; the database's own position."""
    from_memory = 'discovane_catalogue_searches_total{from="memory"}'
    before = after = metrics(catalogue)
    for _ in range(100):
        fetch(catalogue.address + "/api/search?title=sho")
        after = metrics(catalogue)
        if after[from_memory] > before[from_memory]:
            break
        time.sleep(0.05)
    check(after[from_memory] > before[from_memory], f"no search given from memory: {after}")
    check(after['discovane_catalogue_searches_total{from="database"}'] >= 5, f"the searches read: {after}")
    held, bound = (after[f'discovane_catalogue_memory{kind}{{store="answers"}}'] for kind in ("_bytes", "_bound_bytes"))
    check(0 < held <= bound, f"the answers' memory: {held} of {bound}")
    check(after["discovane_catalogue_database_generation"] >= 2, f"the return moved no generation: {after}")
    positions = [k for k in after if k.startswith("discovane_catalogue_database_position{")]
    check(len(positions) == 1 and positions[0] != 'discovane_catalogue_database_position{position=""}',
          f"the database's position: {positions}")


def check_without_javascript(work, catalogue):
    driver = browser(work, "no-script", javascript=False)
    try:
        # Script is off in this browser: a page's own script would have changed its title.
        driver.get("data:text/html,<title>off</title><script>document.title='on'</script>")
        check(driver.title == "off", "JavaScript is not off")
        search_by_keys(driver, catalogue, "sholay", 0, read_labels=False)
        check(result_facts(driver, "SHOLAY")["Kept for members"] == "1", "the search without JavaScript")
        tab_to(driver, "SHOLAY's link", lambda e: e.tag_name == "a" and e.text == "SHOLAY")
        press(driver, Keys.ENTER)
        wait_for(lambda: "/title?key=" in driver.current_url, "the title's page opened by Enter")
        check(driver.find_element(By.TAG_NAME, "h1").text == "SHOLAY", "the title's page without JavaScript")
    finally:
        driver.quit()


def check_below_the_counter(catalogue):
    """Every thread of the catalogue, its server's among them, at a niceness of 10 or more: a save at a
    counter on the same machine goes first."""
    tasks = f"/proc/{catalogue.process.pid}/task"
    niceness = {}
    for task in os.listdir(tasks):
        with open(os.path.join(tasks, task, "stat")) as stat:
            niceness[task] = int(stat.read().rsplit(")", 1)[1].split()[16])  # the stat's 19th field
    check(len(niceness) > 1 and min(niceness.values()) >= 10, f"the catalogue's threads' niceness: {niceness}")


def run(args, work, shots):
    display = e2e.Display(work)
    session = catalogue = driver = None
    try:
        session = e2e.Session(os.path.abspath(args.program), args.backend, display, work)
        e2e.first_start(session)
        for sql in e2e.SEED + ROWS:
            session.db.execute(sql)
        e2e.sign_in(session)
        catalogue = Catalogue(os.path.abspath(args.catalogue), session, work)
        check_below_the_counter(catalogue)
        print("PASS the catalogue's threads below the counter's priority", flush=True)
        driver = browser(work, "chromium")
        viewport(driver, 1366, 768, False)
        check_home(driver, catalogue)
        print("PASS the first page: new on the shelf, most asked for", flush=True)
        title_page = check_search_and_title(driver, catalogue, shots, args.backend)
        print("PASS search by keys, the result and the title's page", flush=True)
        return_at_the_counter(session)
        driver.get(title_page)  # the next load
        check_kept_after_the_return(driver)
        print("PASS a disc returned at the counter and kept aside for NISHA shows as kept at the next load",
              flush=True)
        check_json(catalogue)
        print("PASS the JSON, with no member in it", flush=True)
        check_metrics(catalogue)
        print("PASS /metrics: searches from the database and from memory, memory, generation, position", flush=True)
        check_pages_fit(driver, catalogue, shots, args.backend)
        print("PASS the pages at 375 px and 1366 px, nothing wider than the window", flush=True)
        check_markup_is_text(driver, catalogue)
        print("PASS a title holding markup shown as text", flush=True)
        check_without_javascript(work, catalogue)
        print("PASS the search with JavaScript off", flush=True)
    except (Failure, e2e.Failure) as failure:
        if catalogue is not None:
            print("---- catalogue output\n" + catalogue.output())
        if driver is not None:
            driver.save_screenshot(os.path.join(shots, "failure.png"))
        raise Failure(str(failure))
    finally:
        tear_down(driver, catalogue, session, display)


def tear_down(driver, catalogue, session, display):
    """Ends what a run started, the browser first, whichever of them it had started."""
    if driver is not None:
        driver.quit()
    if catalogue is not None:
        catalogue.stop()
    if session is not None:
        session.kill()
        session.db.close()
    display.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--backend", choices=["sqlite", "postgres"], required=True)
    parser.add_argument("--keep", action="store_true", help="keep the folder, the screenshots with it")
    args = parser.parse_args()
    if webdriver is None:
        print("SKIP: python3-selenium is not installed (scripts/setup installs it)")
        return SKIP
    for tool in (CHROMIUM, CHROMEDRIVER, "Xvfb", "xdotool") + (("psql",) if args.backend == "postgres" else ()):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    if args.backend == "postgres" and not os.environ.get("KZ4_TEST_PG_SERVER"):
        print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
        return SKIP
    work = tempfile.mkdtemp(prefix=f"kz4-catalogue-{args.backend}-")
    shots = os.path.join(work, "screenshots")
    os.mkdir(shots)
    try:
        run(args, work, shots)
        print(f"All catalogue checks passed in Chromium on {args.backend}")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        if args.keep:
            print(f"folder kept: {work} (screenshots in {shots})")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
