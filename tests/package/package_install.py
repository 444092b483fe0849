#!/usr/bin/env python3
"""The Debian package, built from the suite's own build and installed on this machine as a shop owner
installs it: checked by lintian, desktop-file-validate and appstreamcli; installed with apt-get without
any package source (every dependency is already there: scripts/setup installs them); the installed
/usr/bin/discovane started under Xvfb by an ordinary user with a new home folder, as the desktop entry
starts it, goes in one launch from the connection dialog to the sign-in (it starts itself again twice),
builds the shop in ~/.local/share/discovane, signs in, saves and shows a report, writing nothing outside
that folder and the temporary folders (the font library's cache apart) and nothing there that another user
may read, and leaving nothing running once it has ended (no session bus of its own, also where dbus-x11 is
installed); its windows carry the class the installed entry names and the icon the package installs. The web catalogue: run by that user, on
the shop's folder it finds by itself, it finds a title of the shop; its service is installed off, with its
own system user and a settings folder only that user may read; enabled with systemctl, it runs (by
systemd where systemd runs, else by hand as its unit says: its user, its command) and finds the title in
the shop it is given. Removing the package leaves the shop's data; purging it takes the service's folder.

    package_install.py --build-dir build

Needs root (it installs the package), the Debian package tools, Xvfb and xdotool; skipped (77) without
them, and where a package named discovane is installed already (it is left alone)."""

import contextlib
import fcntl
import os
import pwd
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import catalogue_service  # noqa: E402
import desktop  # noqa: E402
import e2e  # noqa: E402
import preflight  # noqa: E402

SKIP = preflight.SKIP
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
USER = "discovane-e2e"
TOOLS = ("dpkg-deb", "dpkg-shlibdeps", "apt-get", "lintian", "desktop-file-validate", "appstreamcli",
         "Xvfb", "xdotool", "systemctl")
DESKTOP = "usr/share/applications/org.discovane.Discovane.desktop"
METAINFO = "usr/share/metainfo/org.discovane.Discovane.metainfo.xml"


class Failure(Exception):
    pass


def run(*command, **options):
    result = subprocess.run(command, capture_output=True, text=True, timeout=300, **options)
    if result.returncode != 0:
        raise Failure(f"{' '.join(command)} ended with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def service_user_exists():
    try:
        pwd.getpwnam(catalogue_service.USER)
        return True
    except KeyError:
        return False


def installed():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "discovane"], capture_output=True, text=True)
    return "install ok installed" in result.stdout


def check_package(deb, work):
    """lintian on the package; the desktop entry and the metainfo as the package holds them."""
    report = subprocess.run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", deb],
                            capture_output=True, text=True, timeout=300)
    print(report.stdout + report.stderr, end="")
    if report.returncode != 0:
        raise Failure("lintian reports errors")
    tree = os.path.join(work, "tree")
    run("dpkg-deb", "-x", deb, tree)
    run("desktop-file-validate", os.path.join(tree, DESKTOP))
    run("appstreamcli", "validate", "--no-net", os.path.join(tree, METAINFO))
    depends = run("dpkg-deb", "-f", deb, "Depends")
    for needed in ("libqt6widgets6", "libqt6sql6-sqlite", "libxlsxwriter", "fonts-liberation2", "fonts-dejavu-extra"):
        if needed not in depends:
            raise Failure(f"{needed} is not among the dependencies: {depends}")
    if "-dev" in depends:
        raise Failure(f"a build-time package among the dependencies: {depends}")


def ordinary_user():
    """The test's own ordinary user (made once), and whether this run made it."""
    try:
        return pwd.getpwnam(USER), False
    except KeyError:
        run("useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
            "/usr/sbin/nologin", USER)
        return pwd.getpwnam(USER), True


def owned_folder(user, prefix):
    folder = tempfile.mkdtemp(prefix=prefix, dir="/tmp")
    os.chown(folder, user.pw_uid, user.pw_gid)
    return folder


def written_outside(home, user):
    """What the user's program left in its home outside the shop's folder, and anywhere else it may write
    apart from the temporary folder: the paths. The font library's own cache (~/.cache/fontconfig, written
    where the system's font cache is older than the fonts) is the desktop's cache folder at work, not the
    shop's data: it is left out."""
    allowed = {os.path.join(home, ".local"), os.path.join(home, ".local", "share"), os.path.join(home, ".cache")}
    kept_apart = [os.path.join(home, ".local", "share", "discovane"), os.path.join(home, ".cache", "fontconfig")]
    found = []
    for folder, dirs, files in os.walk(home):
        for name in dirs + files:
            path = os.path.join(folder, name)
            if path not in allowed and not any(path == kept or path.startswith(kept + os.sep) for kept in kept_apart):
                found.append(path)
    for shared in ("/var/tmp", "/dev/shm"):
        for folder, dirs, files in os.walk(shared):
            for name in dirs + files:
                path = os.path.join(folder, name)
                if os.lstat(path).st_uid == user.pw_uid:
                    found.append(path)
    return sorted(found)


def processes_of(user):
    """The processes the user runs (zombies left out): each as its id and command line."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.stat(f"/proc/{entry}").st_uid != user.pw_uid:
                continue
            with open(f"/proc/{entry}/stat", "rb") as stat:
                if stat.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                command = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
            found.append((int(entry), command))
        except (OSError, IndexError):
            continue
    return found


def nothing_outlives_the_program(user):
    """Once the program has ended, nothing it started runs on (a session bus of its own would: dbus-launch
    and a dbus-daemon for the display). What is found is ended, and named in the failure."""
    end = time.monotonic() + 5
    left = processes_of(user)
    while left and time.monotonic() < end:
        time.sleep(0.1)
        left = processes_of(user)
    for pid, _ in left:
        with contextlib.suppress(OSError):
            os.kill(pid, signal.SIGKILL)
    if left:
        raise Failure(f"still running after the program ended: {[command for _, command in left]}")


def choose_embedded_database(s):
    """The first start finds no settings file: the connection dialog, the embedded database ("ACCESS")
    chosen already, writes one for it, and the program starts again by itself after "For the New changes
    to take Effect Restart the Application"."""
    s.start()
    dialog = s.wait_window(r"^Database Path$")
    s.seen |= s.visible(e2e.PROGRAM_TITLE)  # the splash, where it is still shown: not the box awaited below
    s.focus(dialog)
    s.keys("alt+o")
    s.answer_box("Return")
    s.wait_restart()
    ini = s.file("Quellbar.INI")
    with open(ini, newline="") as settings:
        if "DBASEPATH=ACCESS" not in settings.read():
            raise Failure("the settings file does not name the embedded database")
    if stat.S_IMODE(os.stat(ini).st_mode) != 0o600:
        raise Failure("the settings file is readable by others")


def window_belongs_to_the_entry(s):
    """The main window carries the class the installed desktop entry names, and the program's icon from the
    installed icon theme; the entry asks for startup notification, which the program ends."""
    with open("/" + DESKTOP) as entry:
        lines = entry.read().splitlines()
    if "StartupNotify=true" not in lines:
        raise Failure(f"the desktop entry does not ask for startup notification: {lines}")
    try:
        desktop.check_class_and_icon(s, s.main, "the main window", entry_file="/" + DESKTOP)
    except e2e.Failure as failure:
        raise Failure(str(failure))


def seed_an_employee(s):
    """The employees' list, the report shown, has a line to show."""
    for sql in e2e.SEED:
        if sql.startswith("INSERT INTO MASEMP "):
            s.db.execute(sql)


def desktop_command():
    """The program the installed desktop entry starts, found on the path as the desktop finds it."""
    with open("/" + DESKTOP) as entry:
        command = [line.split("=", 1)[1].split() for line in entry.read().splitlines() if line.startswith("Exec=")]
    if len(command) != 1 or len(command[0]) != 1:
        raise Failure(f"the desktop entry's command: {command}")
    return shutil.which(command[0][0], path="/usr/local/bin:/usr/bin:/bin")


def use_installed_program(user, work):
    """The installed program, started as the desktop entry starts it: its first starts, sign-in, a save and
    a report, as the ordinary user."""
    program = desktop_command()
    if program != "/usr/bin/discovane":
        raise Failure(f"the desktop entry starts {program}, not /usr/bin/discovane")
    home = owned_folder(user, "kz4-home-")
    os.chmod(home, 0o700)
    # Real windows on the virtual display, also where the suite runs the other tests off-screen.
    env = {"HOME": home, "USER": USER, "LOGNAME": USER, "TMPDIR": owned_folder(user, "kz4-tmp-"),
           "QT_QPA_PLATFORM": "xcb"}
    env = {k: v for k, v in dict(os.environ, **env).items() if not k.startswith("XDG_")}
    folder = os.path.join(home, ".local", "share", "discovane")
    display = e2e.Display(work)
    session = None
    try:
        session = e2e.Session(program, "sqlite", display, folder, installed=work, user=user, env=env)
        os.chown(session.env["XDG_RUNTIME_DIR"], user.pw_uid, user.pw_gid)
        for step in (choose_embedded_database, e2e.first_start, seed_an_employee, e2e.sign_in,
                     window_belongs_to_the_entry, e2e.scenario_code_table_saves_a_row,
                     e2e.scenario_preview_of_a_list, e2e.scenario_backup_writes_the_days_file,
                     e2e.scenario_exit_through_the_menu):
            step(session)
            print(f"PASS {step.__name__}", flush=True)
        # While the display still stands: a bus started for it would live as long as the display.
        nothing_outlives_the_program(user)
        print("PASS nothing the program started runs on after it", flush=True)
    except e2e.Failure as failure:
        if session is not None:
            session.kill()
            with open(session.log, errors="replace") as log:
                print("---- program output\n" + log.read()[-4000:])
        raise Failure(str(failure))
    finally:
        if session is not None:
            session.kill()
        display.stop()
    outside = written_outside(home, user)
    if outside:
        raise Failure(f"written outside the shop's folder: {outside}")
    # find ~/.local/share/discovane -perm /077: nothing.
    open_to_others = run("find", folder, "-perm", "/077").split()
    if open_to_others:
        raise Failure(f"open to other users in the shop's folder: {open_to_others}")
    return home, folder


def systemctl(*arguments):
    """systemctl's answer; it reads and writes the units' links also where systemd does not run."""
    result = subprocess.run(["systemctl", *arguments], capture_output=True, text=True, timeout=60)
    return result.stdout.strip()


def stopped(process):
    process.terminate()
    if process.wait(10) != 0:
        raise Failure(f"the catalogue ended with {process.returncode} when told to stop")


def use_the_catalogue(user, home, folder, work):
    """The catalogue run by the counter's user on the shop's own folder (no --folder: the default the
    counter program has too), then as the service on a copy of the shop."""
    if systemctl("is-enabled", "discovane-catalogue") != "disabled":
        raise Failure(f"the catalogue's service is not off: {systemctl('is-enabled', 'discovane-catalogue')}")
    database = os.path.join(folder, "KZ4.db")
    catalogue_service.add_title(database)
    for name in os.listdir(folder):
        os.chown(os.path.join(folder, name), user.pw_uid, user.pw_gid)
    port = catalogue_service.free_port()
    env = {"HOME": home, "USER": USER, "LOGNAME": USER, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    with open(os.path.join(work, "catalogue.log"), "wb") as log:
        counter = subprocess.Popen(["/usr/bin/discovane-catalogue", "--listen", f"127.0.0.1:{port}"], env=env,
                                   cwd=home, user=user.pw_uid, group=user.pw_gid, extra_groups=[], stdout=log,
                                   stderr=subprocess.STDOUT)
    try:
        catalogue_service.fetch_title(f"http://127.0.0.1:{port}", counter)
    finally:
        stopped(counter)
    print("PASS the catalogue run by the counter's user finds a title of the shop", flush=True)

    service = catalogue_service.unit_service()
    account = pwd.getpwnam(service["User"])
    service_folder = "/" + catalogue_service.FOLDER
    catalogue_service.check_folder(service_folder, account.pw_uid)
    port = catalogue_service.free_port()
    catalogue_service.service_folder(service_folder, database, f"127.0.0.1:{port}", account.pw_uid, account.pw_gid)
    systemctl("enable", "discovane-catalogue")
    if systemctl("is-enabled", "discovane-catalogue") != "enabled":
        raise Failure("systemctl did not enable the catalogue's service")
    try:
        if os.path.isdir("/run/systemd/system"):
            run("systemctl", "start", "discovane-catalogue")
            try:
                catalogue_service.fetch_title(f"http://127.0.0.1:{port}")
            finally:
                run("systemctl", "stop", "discovane-catalogue")
        else:
            # No systemd here: the unit's command, as its user, with nothing of this run's environment.
            with open(os.path.join(work, "service.log"), "wb") as log:
                process = subprocess.Popen(shlex.split(service["ExecStart"]), env={"PATH": "/usr/bin:/bin"}, cwd="/",
                                           user=account.pw_uid, group=account.pw_gid, extra_groups=[], stdout=log,
                                           stderr=subprocess.STDOUT)
            try:
                catalogue_service.fetch_title(f"http://127.0.0.1:{port}", process)
            finally:
                stopped(process)
    except catalogue_service.Failure as failure:
        for name in ("catalogue.log", "service.log"):
            if os.path.exists(os.path.join(work, name)):
                with open(os.path.join(work, name), errors="replace") as log:
                    print(f"---- {name}\n{log.read()[-2000:]}")
        raise Failure(str(failure))
    finally:
        systemctl("disable", "discovane-catalogue")
    print("PASS the catalogue's service, enabled, finds the title as its user", flush=True)


def main():
    build_dir = preflight.build_dir_or_skip(TOOLS, "installing the package")
    if build_dir is None:
        return SKIP

    # One installation on the machine at a time.
    with open("/tmp/discovane-package-test.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if installed():
            print("SKIP: a discovane package is installed on this machine already")
            return SKIP
        work = tempfile.mkdtemp(prefix="kz4-package-")
        os.chmod(work, 0o755)
        user, made_user = None, False
        home = None
        service_user_before = service_user_exists()
        try:
            deb = run(os.path.join(SOURCE, "scripts", "package"), "--build-dir", build_dir,
                      "--output", work).strip()
            print(f"built {os.path.basename(deb)}")
            check_package(deb, work)
            # With no package source at all, apt-get can only take what is installed already: it fails
            # where a dependency would have to be downloaded.
            no_sources = os.path.join(work, "sources.list.d")
            os.mkdir(no_sources)
            run("apt-get", "install", "--yes", "-o", "DPkg::Lock::Timeout=120", "-o",
                "Dir::Etc::SourceList=/dev/null", "-o", f"Dir::Etc::SourceParts={no_sources}", deb,
                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
            for path in ("/usr/bin/discovane", "/usr/bin/discovane-catalogue", "/" + catalogue_service.UNIT,
                         "/usr/share/man/man1/discovane-catalogue.1.gz", "/usr/sbin/discovane-shop-server", "/" + DESKTOP,
                         "/usr/lib/discovane/discovane-move-shop",
                         "/usr/share/icons/hicolor/scalable/apps/discovane.svg",
                         "/usr/share/icons/hicolor/48x48/apps/discovane.png", "/" + METAINFO,
                         "/usr/share/man/man1/discovane.1.gz", "/usr/share/doc/discovane/copyright"):
                if not os.path.exists(path):
                    raise Failure(f"the package did not install {path}")
            user, made_user = ordinary_user()
            home, folder = use_installed_program(user, work)
            use_the_catalogue(user, home, folder, work)
            run("apt-get", "remove", "--yes", "-o", "DPkg::Lock::Timeout=120", "discovane",
                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
            if os.path.exists("/usr/bin/discovane"):
                raise Failure("removing the package left the program")
            for kept in ("Quellbar.INI", "KZ4.db"):
                if not os.path.isfile(os.path.join(folder, kept)):
                    raise Failure(f"removing the package took {kept} from the shop's folder")
            run("dpkg", "--purge", "discovane")
            if os.path.exists("/" + catalogue_service.FOLDER):
                raise Failure("purging the package left the catalogue's settings folder")
            print("All package checks passed")
            return 0
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        finally:
            if installed():
                subprocess.run(["apt-get", "remove", "--yes", "-o", "DPkg::Lock::Timeout=120", "discovane"],
                               capture_output=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
            shutil.rmtree(work, ignore_errors=True)
            if home:
                shutil.rmtree(home, ignore_errors=True)
            for left in os.listdir("/tmp"):
                path = os.path.join("/tmp", left)
                if user and left.startswith(("kz4-tmp-", "kz4-home-")) and os.stat(path).st_uid == user.pw_uid:
                    shutil.rmtree(path, ignore_errors=True)
            if made_user:
                subprocess.run(["userdel", USER], capture_output=True)
            subprocess.run(["dpkg", "--purge", "discovane"], capture_output=True)
            if not service_user_before and service_user_exists():
                subprocess.run(["userdel", catalogue_service.USER], capture_output=True)


if __name__ == "__main__":
    sys.exit(main())
