#!/usr/bin/env python3
"""The web catalogue's command line, run on the built executable: --help lists the options, --version
prints the project's version, a wrong option or address is refused (2); a folder without a settings file,
one that names the counters' own login to a server, a database the catalogue cannot read or a server that
refuses its login ends it with 1 and the reason, never the password; a server that is not there (yet) is
waited for, the catalogue serving its pages resting (503) meanwhile; without --folder it reads the folder the counter program would use
(beside a copy kept in a folder of its own, else the desktop's data folder) and makes nothing there. The
manual page's EXIT STATUS lists every status seen.

    catalogue_command_line.py --catalogue build/src/app/discovane-catalogue --version 1.4.0"""

import argparse
import contextlib
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
import command_line  # noqa: E402  (its runs, as an ordinary user where asked, and the statuses they end with)

MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "discovane-catalogue.1")


def free_port():
    with contextlib.closing(socket.socket()) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def resting_while_down(check, catalogue, folder):
    """A server not there (nothing listens on its port): the catalogue serves all the same, its pages that
    read answering 503 "The catalogue is resting" with the seconds until it tries again, and its log names
    the server and the cause, never the password nor an error number; stopped, it ends with 0. Run on one
    processor (one thread to read requests and send answers), it starts without a warning."""
    port = free_port()
    one_processor = min(os.sched_getaffinity(0))
    process = subprocess.Popen([catalogue, "--folder", folder, "--listen", f"127.0.0.1:{port}"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               preexec_fn=lambda: os.sched_setaffinity(0, {one_processor}))
    try:
        answer = None
        end = time.monotonic() + 30
        while answer is None and process.poll() is None and time.monotonic() < end:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/?title=a", timeout=10) as reply:
                    answer = (reply.status, dict(reply.headers), reply.read().decode())
            except urllib.error.HTTPError as refused:
                answer = (refused.code, dict(refused.headers), refused.read().decode())
            except OSError:
                time.sleep(0.1)
        check(answer is not None and answer[0] == 503 and answer[1].get("Retry-After") == "5" and
              "The catalogue is resting" in answer[2],
              f"started while its server is down, it serves the catalogue resting: {answer and answer[:2]}")
    finally:
        process.terminate()
        said, _ = process.communicate(timeout=30)
    command_line.statuses.add(process.returncode)
    check(process.returncode == 0, f"stopped, it ends with 0: {process.returncode}")
    check("cannot read the shop's database 127.0.0.1:1:" in said and "Connection refused" in said and
          "-2147467259" not in said and "cat-secret-42" not in said,
          f"its log names the server and the cause, no number, no password: {said.strip()!r}")
    check("warning" not in said.lower(), f"it starts without a warning: {said.strip()!r}")


def refused_by_the_server(check, run, work):
    """A server that answers and refuses the catalogue's login ends its start with 1 and the server's reason:
    a wrong password waits for nobody (the suite's test server, where there is one)."""
    server = os.environ.get("KZ4_TEST_PG_SERVER")
    if not server:
        print("SKIP a login the server refuses: no test server (KZ4_TEST_PG_SERVER)")
        return
    folder = os.path.join(work, "refused")
    os.mkdir(folder)
    with open(os.path.join(folder, "Quellbar.INI"), "w", newline="") as ini:
        ini.write(f"[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME={server}\r\nLOGIN=CATALOGUE\r\n"
                  "PASSWORD=not-the-catalogues-42\r\n")
    ended = run("--folder", folder)
    check(ended.returncode == 1 and "Cannot read the shop's database" in ended.stderr and
          "password authentication failed" in ended.stderr and "not-the-catalogues-42" not in ended.stderr,
          f"a password the server refuses ends the start: {ended.stderr.strip()!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    failures = []

    def check(condition, what):
        print(("PASS " if condition else "FAIL ") + what)
        if not condition:
            failures.append(what)

    def run(*arguments, env=None, program=args.catalogue, user=None):
        return command_line.run(program, *arguments, env=env, user=user)

    shown = run("--help")
    check(shown.returncode == 0 and all(o in shown.stdout for o in ("--folder <DIR>", "--listen <ADDRESS:PORT>",
                                                                    "--version", "--help")),
          "--help lists the options")
    version = run("--version")
    check(version.returncode == 0 and version.stdout.split() == ["discovane-catalogue", args.version],
          f"--version prints {args.version}: {version.stdout.strip()!r}")
    for wrong in (["--bogus"], ["--folder"], ["stray"], ["--listen", "localhost:8080"], ["--listen", "::1:8080"],
                  ["--listen", "127.0.0.1"], ["--listen", "127.0.0.1:70000"]):
        refused = run(*wrong)
        check(refused.returncode == 2 and "--help" in refused.stderr and not refused.stdout,
              f"{' '.join(wrong)} is refused")

    with tempfile.TemporaryDirectory() as work:
        empty = os.path.join(work, "empty")
        os.mkdir(empty)
        ended = run("--folder", empty)
        check(ended.returncode == 1 and f"No settings file {empty}/Quellbar.INI" in ended.stderr,
              f"a folder without a settings file: {ended.stderr.strip()!r}")

        counters = os.path.join(work, "counters")
        os.mkdir(counters)
        with open(os.path.join(counters, "Quellbar.INI"), "w", newline="") as ini:
            ini.write("[APATH]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=127.0.0.1:1\r\nPASSWORD=sa-secret-42\r\n")
        ended = run("--folder", counters)
        check(ended.returncode == 1 and "--catalogue-login" in ended.stderr and "sa-secret-42" not in ended.stderr,
              f"the counters' login to a server is refused: {ended.stderr.strip()!r}")

        broken = os.path.join(work, "broken")
        os.mkdir(broken)
        with open(os.path.join(broken, "Quellbar.INI"), "w", newline="") as ini:
            ini.write("[APATH]\r\nDBASEPATH=ACCESS\r\n")
        with open(os.path.join(broken, "KZ4.db"), "w") as db:
            db.write("not a database, not a shop")
        ended = run("--folder", broken)
        check(ended.returncode == 1 and "Cannot read the shop's database" in ended.stderr,
              f"a database it cannot read: {ended.stderr.strip()!r}")

        server = os.path.join(work, "server")
        os.mkdir(server)
        with open(os.path.join(server, "Quellbar.INI"), "w", newline="") as ini:
            ini.write("[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=127.0.0.1:1\r\nLOGIN=CATALOGUE\r\n"
                      "PASSWORD=cat-secret-42\r\n")
        resting_while_down(check, args.catalogue, server)
        refused_by_the_server(check, run, work)

        # Without --folder, the counter program's folder: beside a copy kept in a folder of its own that its
        # user may write, else the desktop's data folder (as an ordinary user, for whom permissions count).
        os.chmod(work, 0o755)
        portable = os.path.join(work, "portable")
        os.mkdir(portable)
        copy = os.path.join(portable, "discovane-catalogue")
        shutil.copy2(args.catalogue, copy)
        data_home = os.path.join(work, "share")
        ended = run(program=copy, env=dict(os.environ, XDG_DATA_HOME=data_home))
        check(ended.returncode == 1 and f"{portable}/Quellbar.INI" in ended.stderr and not os.path.exists(data_home),
              f"without --folder beside a copy of its own: {ended.stderr.strip()!r}")
        os.chmod(portable, 0o555)
        user = command_line.ordinary_user()
        ended = run(program=copy, env=dict(os.environ, XDG_DATA_HOME=data_home), user=user)
        check(ended.returncode == 1 and f"{data_home}/discovane/Quellbar.INI" in ended.stderr
              and not os.path.exists(data_home),
              f"without --folder, a copy it may not write beside: the data folder, nothing made: "
              f"{ended.stderr.strip()!r}")
        os.chmod(portable, 0o755)

    statuses = command_line.statuses
    listed = command_line.documented_statuses(MANUAL)
    check(statuses <= listed, f"the manual page lists every exit status seen: {sorted(statuses)} in {sorted(listed)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
