#!/usr/bin/env python3
"""The program's command line, run on the built executable: --help lists the options, --version prints the
project's version, a wrong option is refused, and --install writes the program's files into the folder
that --folder gives, else beside a copy of the executable kept in a folder of its own (never into the
desktop's data folder then).

    command_line.py --program build/src/app/discovane --version 1.1.1"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def run(program, *arguments, env=None):
    return subprocess.run([program, *arguments], capture_output=True, text=True, timeout=60,
                          env=env, stdin=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    failures = []

    def check(condition, what):
        print(("PASS " if condition else "FAIL ") + what)
        if not condition:
            failures.append(what)

    # No display is needed for any of these.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    shown = run(args.program, "--help", env=env)
    check(shown.returncode == 0 and all(option in shown.stdout for option in
                                        ("--folder <DIR>", "--install", "--version", "--help")),
          "--help lists the options")
    version = run(args.program, "--version", env=env)
    check(version.returncode == 0 and version.stdout.split() == ["Discovane", args.version],
          f"--version prints the project's version {args.version}: {version.stdout.strip()!r}")
    for wrong in (["--bogus"], ["--folder"], ["stray"]):
        refused = run(args.program, *wrong, env=env)
        check(refused.returncode == 2 and "--help" in refused.stderr and not refused.stdout,
              f"{' '.join(wrong)} is refused")

    with tempfile.TemporaryDirectory() as work:
        portable = os.path.join(work, "shop")
        os.mkdir(portable)
        program = os.path.join(portable, "discovane")
        shutil.copy2(args.program, program)
        data_home = os.path.join(work, "share")
        env_data = dict(env, XDG_DATA_HOME=data_home)

        given = os.path.join(work, "given", "folder")
        done = run(program, "--folder", given, "--install", env=env_data)
        check(done.returncode == 0 and os.path.isfile(os.path.join(given, "Photos", "nophoto.jpg"))
              and not os.path.exists(os.path.join(portable, "Photos")),
              "--folder DIR --install writes into DIR, which it makes")

        done = run(program, "--install", env=env_data)
        check(done.returncode == 0 and os.path.isfile(os.path.join(portable, "Photos", "nophoto.jpg"))
              and not os.path.exists(data_home),
              "--install beside a writable executable writes there (the portable layout)")

        blocked = os.path.join(work, "afile")
        open(blocked, "w").close()
        failed = run(program, "--folder", os.path.join(blocked, "sub"), "--install", env=env_data)
        check(failed.returncode == 1 and "Cannot make the program folder" in failed.stderr,
              "a folder that cannot be made ends the program with a message")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
