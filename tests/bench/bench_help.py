#!/usr/bin/env python3
"""Every benchmark program answers --help (and -h) with its usage and ends at once with status 0, also
where no display is named (no DISPLAY, WAYLAND_DISPLAY nor QT_QPA_PLATFORM): a line "Usage: <program> ...",
each option its synopsis names described on a line of its own, and the shop options where it runs on the
generated shop; it makes nothing (no shop, no folder, no file in the temporary folder) and reads no
database.

    bench_help.py build/bench/bench_glance build/bench/bench_soak ..."""

import os
import re
import subprocess
import sys
import tempfile


def check(program, flag):
    """The failures of one run of the program with the flag, or an empty list."""
    name = os.path.basename(program)
    with tempfile.TemporaryDirectory(prefix="kz4-bench-help-") as temporary, \
            tempfile.TemporaryDirectory(prefix="kz4-bench-help-runtime-") as runtime:
        # No server to reach: a benchmark that went on would fail to open its shop rather than wait for one.
        # Qt's own runtime folder (made for a graphical program where none is set) is no benchmark's.
        # No display either, as on a server over ssh.
        env = dict(os.environ, TMPDIR=temporary, KZ4_TEST_PG_SERVER="127.0.0.1:1", XDG_RUNTIME_DIR=runtime)
        for display in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(display, None)
        try:
            result = subprocess.run([program, flag], capture_output=True, text=True, timeout=10, env=env,
                                    stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            return [f"{name} {flag}: still running after 10 s"]
        made = os.listdir(temporary)
    failures = []
    if result.returncode != 0:
        failures.append(f"{name} {flag}: exit status {result.returncode}")
    lines = result.stdout.splitlines()
    if not lines or not lines[0].startswith(f"Usage: {name} "):
        failures.append(f"{name} {flag}: no usage line first: {result.stdout[:200]!r}")
        return failures
    described = {line.split()[0].rstrip(",") for line in lines[1:] if line.startswith("  ")}
    shop = ["--members", "--postgres"] if "[shop options]" in lines[0] else []
    for option in re.findall(r"--[a-z-]+", lines[0]) + shop + ["--help"]:
        if option not in described:
            failures.append(f"{name} {flag}: {option} is not described")
    if made:
        failures.append(f"{name} {flag}: made {made} in the temporary folder")
    return failures


def main():
    programs = sys.argv[1:]
    if not programs:
        print("no benchmark programs given")
        return 2
    failures = [failure for program in programs for flag in ("--help", "-h") for failure in check(program, flag)]
    for failure in failures:
        print(failure)
    print(f"{len(programs)} benchmark programs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
