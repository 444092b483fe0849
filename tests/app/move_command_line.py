#!/usr/bin/env python3
"""The command line of the program that moves a whole shop (discovane-move-shop, which discovane-shop-server
runs), on the built executable: --help lists the options, --version prints the project's version, a wrong
line is refused (2); without a password on the standard input, for a file that is not there, and for a server
that cannot be reached it ends with 1 and the reason in words, never the password, having written nothing.
Its moves themselves are the shop-server script's test (tests/package/shop_server.py) and the move's own
(tests/move/tst_shopmove.cpp).

    move_command_line.py --mover build/src/app/discovane-move-shop --version 1.4.0"""

import argparse
import os
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mover", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    failures = []

    def check(condition, what):
        print(("PASS " if condition else "FAIL ") + what)
        if not condition:
            failures.append(what)

    def run(*arguments, password="sa-secret-42\n"):
        return subprocess.run([args.mover, *arguments], input=password, capture_output=True, text=True,
                              timeout=120)

    shown = run("--help")
    check(shown.returncode == 0 and all(o in shown.stdout for o in ("--to-server <FILE>", "--to-file <FILE>",
                                                                    "--server <NAME>", "--version", "--help")),
          "--help lists the options")
    version = run("--version")
    check(version.returncode == 0 and version.stdout.split() == ["discovane-move-shop", args.version],
          f"--version prints {args.version}: {version.stdout.strip()!r}")
    for wrong in ([], ["--server", "db"], ["--to-server", "a.db"], ["--to-server", "a.db", "--to-file", "b.db",
                                                                     "--server", "db"], ["--bogus"], ["stray"]):
        refused = run(*wrong)
        check(refused.returncode == 2 and "--help" in refused.stderr and not refused.stdout,
              f"{' '.join(wrong) or 'no option'} is refused")

    with tempfile.TemporaryDirectory() as work:
        missing = os.path.join(work, "KZ4.db")
        ended = run("--to-server", missing, "--server", "127.0.0.1:1", password="")
        check(ended.returncode == 1 and "no password on the standard input" in ended.stderr,
              f"no password: {ended.stderr.strip()!r}")
        ended = run("--to-server", missing, "--server", "127.0.0.1:1")
        check(ended.returncode == 1 and f"There is no shop's database {missing}. Nothing was moved." in ended.stderr,
              f"a file that is not there: {ended.stderr.strip()!r}")
        saved = os.path.join(work, "saved.db")
        ended = run("--to-file", saved, "--server", "127.0.0.1:1")
        check(ended.returncode == 1 and "The server 127.0.0.1:1 cannot be reached" in ended.stderr and
              "sa-secret-42" not in ended.stdout + ended.stderr and os.listdir(work) == [],
              f"a server that cannot be reached, nothing written: {ended.stderr.strip()!r}")

    print(f"{len(failures)} failed" if failures else "All command-line checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
