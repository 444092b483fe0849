#!/usr/bin/env python3
"""The program's command line, run on the built executable: --help lists the options, --version prints the
project's version, a wrong option is refused, and --install writes the program's files into the folder
that --folder gives, else beside a copy of the executable kept in a folder of its own (never into the
desktop's data folder then), each folder it makes its user's alone. A copy whose folder holds a shop keeps
to that folder even where its user may not write there (it fails there rather than set up a new shop in the
data folder); only a folder without a shop that the user may not write gives way to the data folder. Those
runs are an ordinary user's ("nobody" where the tests run as root), for whom a folder's permissions count.
Without a graphical desktop (no DISPLAY or WAYLAND_DISPLAY, or one that cannot be opened) the program says
that it needs one and ends with 1, having made nothing. The manual page's EXIT STATUS lists every status
the program ended with here.

    command_line.py --program build/src/app/discovane --version 1.1.1"""

import argparse
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile


MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "discovane.1")
statuses = set()  # every exit status the program ended with in this run


def run(program, *arguments, env=None, user=None):
    """Runs the program, as the given user (a pwd entry) where one is given."""
    command = [program, *arguments]
    if user is not None:
        command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups",
                   "--inh-caps=-all", "--"] + command
    result = subprocess.run(command, capture_output=True, text=True, timeout=60, env=env,
                            stdin=subprocess.DEVNULL)
    statuses.add(result.returncode)
    return result


def documented_statuses(manual):
    """The statuses the manual page's EXIT STATUS section lists (each a ".TP" item headed ".B <number>")."""
    with open(manual) as page:
        text = page.read()
    section = re.search(r"^\.SH EXIT STATUS\n(.*?)(?=^\.SH |\Z)", text, re.M | re.S)
    return {int(code) for code in re.findall(r"^\.TP\n\.B (\d+)$", section.group(1), re.M)} if section else set()


def ordinary_user():
    """The user the runs that need an ordinary user's permissions run as: none (this run itself) unless
    this run is root's; then "nobody"."""
    return pwd.getpwnam("nobody") if os.geteuid() == 0 else None


def owned_folder(parent, name, user):
    """A new folder that the user owns (this run's own user where none is given)."""
    folder = os.path.join(parent, name)
    os.mkdir(folder)
    if user is not None:
        os.chown(folder, user.pw_uid, user.pw_gid)
    return folder


def copy_owned(source, target, user):
    shutil.copy2(source, target)
    if user is not None:
        os.chown(target, user.pw_uid, user.pw_gid)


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
    check("where the user may write," in " ".join(shown.stdout.split()),
          "--help says the program's own folder is used where the user may write")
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

        # Files an older version left readable by others in the shop's folder are made its user's alone at
        # the next start; what is not the shop's keeps its rights.
        older = {"REP001.Prn": 0o600, "Recpt.prn": 0o600, "REP002.Prn.lock": 0o600, "MASCUSTLIST.xlsx": 0o600,
                 "notes.txt": 0o644}
        for name in older:
            with open(os.path.join(given, name), "w") as left:
                left.write("older")
            os.chmod(os.path.join(given, name), 0o644)
        done = run(program, "--folder", given, "--install", env=env_data)
        modes = {name: os.stat(os.path.join(given, name)).st_mode & 0o777 for name in older}
        check(done.returncode == 0 and modes == older,
              f"report files an older version left readable by others are made private: {modes}")

        made = os.path.join(work, "given")
        check(os.stat(made).st_mode & 0o777 == 0o700 and os.stat(given).st_mode & 0o777 == 0o700,
              "the folders --install makes are its user's alone")

        for without, env_display, words in (
                ("no display", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
                ("a display that cannot be opened", {"DISPLAY": ":99999"}, "the display :99999 cannot be opened")):
            nowhere = os.path.join(work, "no-desktop")
            ended = run(program, "--folder", nowhere, env=dict(env_data, **env_display))
            check(ended.returncode == 1 and "needs a graphical desktop" in ended.stderr and words in ended.stderr
                  and "Reinstalling" not in ended.stderr and not os.path.exists(nowhere),
                  f"{without}: says so in words, ends with 1 and makes nothing: {ended.returncode} "
                  f"{ended.stderr.strip()!r}")
        ended = run(program, env=env_data)
        check(ended.returncode == 1 and not os.path.exists(data_home) and
              sorted(os.listdir(portable)) == ["Photos", "discovane"],
              "no display, no folder given: nothing made beside the program or in the data folder")

        blocked = os.path.join(work, "afile")
        open(blocked, "w").close()
        failed = run(program, "--folder", os.path.join(blocked, "sub"), "--install", env=env_data)
        check(failed.returncode == 1 and "Cannot make the program folder" in failed.stderr,
              "a folder that cannot be made ends the program with a message")

    # A copy in a folder of its own that its user may not write (0555): with a shop there (a settings file,
    # or a database) it is the shop's folder still, and --install fails there; without one the data folder
    # takes the program's files.
    user = ordinary_user()
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o755)
        for shop_file in ("Quellbar.INI", "KZ4.db", None):
            name = shop_file or "no shop"
            case = owned_folder(work, name.replace(" ", "-"), user)
            folder = owned_folder(case, "shop", user)
            program = os.path.join(folder, "discovane")
            copy_owned(args.program, program, user)
            if shop_file:
                with open(os.path.join(folder, shop_file), "w") as kept:
                    kept.write("[APATH]\r\nDBASEPATH=ACCESS\r\n" if shop_file.endswith(".INI") else "")
                if user is not None:
                    os.chown(os.path.join(folder, shop_file), user.pw_uid, user.pw_gid)
            os.chmod(folder, 0o555)
            data_home = owned_folder(case, "share", user)
            done = run(program, "--install", env=dict(env, XDG_DATA_HOME=data_home, HOME=case), user=user)
            os.chmod(folder, 0o755)
            installed = os.path.isfile(os.path.join(data_home, "discovane", "Photos", "nophoto.jpg"))
            if shop_file:
                check(done.returncode == 1 and done.stderr.strip() and not installed
                      and not os.path.exists(os.path.join(folder, "Photos")),
                      f"a read-only folder holding {shop_file} stays the shop's folder: --install fails there "
                      f"({done.returncode}, {done.stderr.strip()!r})")
            else:
                check(done.returncode == 0 and installed,
                      "a read-only folder without a shop gives way to the data folder "
                      f"({done.returncode}, {done.stderr.strip()!r})")

    listed = documented_statuses(MANUAL)
    check(statuses <= listed, f"the manual page lists every exit status seen: seen {sorted(statuses)}, "
          f"listed {sorted(listed)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
