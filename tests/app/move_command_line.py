#!/usr/bin/env python3
"""The command line of the program that moves a whole shop (discovane-move-shop, which discovane-shop-server
runs), on the built executable: --help lists the options, --version prints the project's version, a wrong
line is refused (2); without a password on the standard input, for a file that is not there, and for a server
that cannot be reached it ends with 1 and the reason in words, never the password, having written nothing.
A certificate authority given with --authority that cannot be read, or that does not verify the server, is
told as the command line's (--server, --authority), not the settings file's.
Its moves themselves are the shop-server script's test (tests/package/shop_server.py) and the move's own
(tests/move/tst_shopmove.cpp).

    move_command_line.py --mover build/src/app/discovane-move-shop --version 1.4.0"""

import argparse
import os
import socket
import subprocess
import sys
import tempfile
import threading


class plain_listener:
    """A listener on a free port of 127.0.0.1 that answers every client's request for TLS with "N" (no
    encryption offered), as a server without TLS does, and then hangs up."""

    def __enter__(self):
        self.socket = socket.create_server(("127.0.0.1", 0))
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()
        return self.socket.getsockname()[1]

    def serve(self):
        while True:
            try:
                client, _ = self.socket.accept()
            except OSError:
                return
            with client:
                client.settimeout(10)
                try:
                    client.recv(8)  # the length and the code of the TLS request
                    client.sendall(b"N")
                except OSError:
                    pass

    def __exit__(self, *exc):
        try:
            self.socket.shutdown(socket.SHUT_RDWR)  # wakes the waiting accept
        except OSError:
            pass
        self.socket.close()
        self.thread.join(5)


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

        # The authority named on the command line: a file that is not there, and one that cannot verify a
        # server that offers no encryption (a listener of the test's own, refusing the client's TLS request).
        authority = os.path.join(work, "no-such-ca.pem")
        ended = run("--to-file", saved, "--server", "127.0.0.1:1", "--authority", authority)
        check(ended.returncode == 1 and f"The shop's certificate authority file {authority} (--authority on the "
              "command line) cannot be read" in ended.stderr and "settings file" not in ended.stderr and
              os.listdir(work) == [], f"an authority file that is not there: {ended.stderr.strip()!r}")
    with tempfile.TemporaryDirectory() as work, plain_listener() as port:
        authority = os.path.join(work, "ca.pem")
        with open(authority, "w") as file:
            file.write("not the server's authority\n")
        saved = os.path.join(work, "saved.db")
        ended = run("--to-file", saved, "--server", f"127.0.0.1:{port}", "--authority", authority)
        check(ended.returncode == 1 and f"could not be verified with the shop's certificate authority {authority}"
              in ended.stderr and "check --server and --authority on the command line." in ended.stderr and
              "settings file" not in ended.stderr and os.listdir(work) == ["ca.pem"],
              f"a server the authority does not verify: {ended.stderr.strip()!r}")

    print(f"{len(failures)} failed" if failures else "All command-line checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
