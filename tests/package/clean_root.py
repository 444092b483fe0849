#!/usr/bin/env python3
"""The Debian package in a clean Debian 12: a minimal root (debootstrap --variant=minbase) that holds the
package and only what it declares it depends on, installed without its recommendations. The program
started there by an ordinary user from the menu's command, on a display of the test's own (reached through
the X server's abstract socket, the one thing from outside), goes in one launch from the connection dialog
to the sign-in; every font it maps the designed faces to is installed there; and the package recommends
the programs and plugins it uses when they are there (printing, the server's backup, the desktop's opener,
the camera's GStreamer plugins). The web catalogue's service there: installed off, with its own system user
and a settings folder only that user may read; run as its unit says (its user, its command: no systemd
runs in the root) on a copy of the shop the program's first start built, it finds a title of it.

    clean_root.py --build-dir build

The minimal root is made once and kept in /var/cache/discovane-tests (debootstrap takes the packages
from the machine's own package cache and mirror); a root that holds the package's dependencies is kept
there too for as long as the package declares the same ones, so that a later run only unpacks it and
installs the package with no package source at all. Needs root, debootstrap, unshare, Xvfb and xdotool;
skipped (77) without them, where the mounts of a root cannot be made, and where the minimal root cannot be
made (no mirror)."""

import hashlib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import catalogue_service  # noqa: E402
import e2e  # noqa: E402
import preflight  # noqa: E402

SKIP = preflight.SKIP
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CACHE = "/var/cache/discovane-tests"
SUITE = "bookworm"
TOOLS = ("debootstrap", "unshare", "chroot", "mount", "dpkg-deb", "Xvfb", "xdotool", "zstd")
USER = "counter"
# The families the program maps the designed faces to (src/widgets/DesignedFonts.cpp).
MAPPED_FONTS = ("Liberation Sans", "DejaVu Sans Condensed", "Liberation Mono")
RECOMMENDED = ("cups-client", "postgresql-client", "xdg-utils", "gstreamer1.0-plugins-base",
               "gstreamer1.0-plugins-good")


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def run(*command, timeout=900, **options):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **options)
    if result.returncode != 0:
        raise Failure(f"{' '.join(command)} ended with {result.returncode}:\n{result.stdout[-3000:]}"
                      f"{result.stderr[-3000:]}")
    return result.stdout


def mirror():
    """The Debian mirror this machine installs from."""
    lists = ["/etc/apt/sources.list"]
    if os.path.isdir("/etc/apt/sources.list.d"):
        lists += [os.path.join("/etc/apt/sources.list.d", name) for name in sorted(os.listdir("/etc/apt/sources.list.d"))
                  if name.endswith((".list", ".sources"))]
    for listing in lists:
        if not os.path.isfile(listing):
            continue
        with open(listing) as sources:
            found = re.search(r"^(?:URIs:\s*|deb\s+(?:\[[^]]*\]\s+)?)(\S+/debian)/?\s", sources.read(), re.MULTILINE)
        if found:
            return found.group(1)
    return "http://deb.debian.org/debian"


def entering(root, userspec=None):
    """The command prefix that runs a command of the root (as the user of userspec "uid:gid" where given),
    with /proc and /dev in place for as long as it runs: in a mount namespace of its own, so that nothing
    is left mounted. Each step execs the next: the command keeps the prefix's process."""
    # Found here: the command's own search path is the root's.
    mount, chroot = shutil.which("mount"), shutil.which("chroot")
    enter = f"{chroot} --userspec={userspec} {root}" if userspec else f"{chroot} {root}"
    return [shutil.which("unshare"), "--mount", "--propagation", "private", "/bin/sh", "-c",
            f"{mount} -t proc proc {root}/proc && {mount} --rbind /dev {root}/dev && exec {enter} \"$@\"", "sh"]


def in_root(root, script, timeout=900):
    """Runs a shell script in the root, as root."""
    return run(*entering(root), "/bin/sh", "-c", script, timeout=timeout)


def user_of(root, name=USER):
    """A user of the root as "uid:gid"."""
    with open(os.path.join(root, "etc", "passwd")) as passwd:
        for line in passwd:
            fields = line.split(":")
            if fields[0] == name:
                return f"{fields[2]}:{fields[3]}"
    raise Failure(f"no user {name} in the root")


def unpack(tarball, root):
    os.makedirs(root)
    run("tar", "--zstd", "-xpf", tarball, "-C", root, "--numeric-owner")


def pack(root, tarball):
    part = tarball + ".part"
    run("tar", "--zstd", "-cpf", part, "-C", root, "--numeric-owner", "--exclude=./proc/*", "--exclude=./dev/*",
        "--exclude=./var/cache/apt/archives/*.deb", ".")
    os.replace(part, tarball)


def minimal_root(work):
    """The cached minimal root's tarball, made now where there is none."""
    tarball = os.path.join(CACHE, f"{SUITE}-minbase.tar.zst")
    if os.path.exists(tarball):
        return tarball
    root = os.path.join(work, "minbase")
    made = subprocess.run(["debootstrap", "--variant=minbase", "--cache-dir=/var/cache/apt/archives", SUITE,
                           root, mirror()], capture_output=True, text=True, timeout=1800)
    if made.returncode != 0:
        raise Skip(f"debootstrap could not make a minimal root:\n{made.stdout[-2000:]}{made.stderr[-2000:]}")
    pack(root, tarball)
    shutil.rmtree(root)
    return tarball


def root_with_dependencies(work, deb, minbase):
    """The cached root holding the package's dependencies (and nothing it only recommends): made from the
    minimal root by installing the package and removing it again, where there is none for its list."""
    depends = run("dpkg-deb", "-f", deb, "Depends", "Pre-Depends")
    key = hashlib.sha256(depends.encode()).hexdigest()[:16]
    tarball = os.path.join(CACHE, f"{SUITE}-depends-{key}.tar.zst")
    if os.path.exists(tarball):
        return tarball
    for old in os.listdir(CACHE):
        if old.startswith(f"{SUITE}-depends-"):
            os.remove(os.path.join(CACHE, old))
    root = os.path.join(work, "depends")
    unpack(minbase, root)
    shutil.copy(deb, os.path.join(root, "tmp", "discovane.deb"))
    shutil.copy("/etc/resolv.conf", os.path.join(root, "etc", "resolv.conf"))
    # The machine's cached packages first: only what is missing there is fetched.
    run("cp", "-n", "--reflink=auto", *[os.path.join("/var/cache/apt/archives", name)
                                         for name in os.listdir("/var/cache/apt/archives") if name.endswith(".deb")],
        os.path.join(root, "var", "cache", "apt", "archives"))
    in_root(root, "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "
                  "--no-install-recommends /tmp/discovane.deb && dpkg --purge discovane && rm /tmp/discovane.deb "
                  "&& apt-get clean", timeout=1800)
    pack(root, tarball)
    shutil.rmtree(root)
    return tarball


def fonts_installed(root):
    """The mapped families that fontconfig in the root resolves to themselves."""
    return [family for family in MAPPED_FONTS
            if family in in_root(root, f"fc-match -f '%{{family}}' '{family}'").split(",")]


def start_there(root, work):
    """The program started in the root as its user from the desktop entry's command, driven to the sign-in
    in one launch, and cancelled there."""
    home = os.path.join(root, "home", USER)
    display = e2e.Display(work)
    session = None
    try:
        env = {"HOME": f"/home/{USER}", "USER": USER, "LOGNAME": USER, "PATH": "/usr/bin:/bin",
               "XDG_RUNTIME_DIR": f"/tmp/runtime-{USER}", "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8"}
        in_root(root, f"mkdir -p -m 700 /tmp/runtime-{USER} && chown {USER}:{USER} /tmp/runtime-{USER}")
        session = e2e.Session("/usr/bin/discovane", "sqlite", display,
                              os.path.join(home, ".local", "share", "discovane"), installed=work, env=env,
                              launcher=entering(root, user_of(root)))
        # Nothing of this machine's environment: the root's user's own, and the display.
        session.env = {k: v for k, v in session.env.items() if k in env or k == "DISPLAY"}
        session.cwd = "/"
        session.start()
        dialog = session.wait_window(r"^Database Path$")
        session.seen |= session.visible(e2e.PROGRAM_TITLE)  # the splash
        session.focus(dialog)
        session.keys("alt+o")  # the embedded database, chosen already
        session.answer_box("Return")  # "For the New changes to take Effect Restart the Application"
        session.wait_restart()
        e2e.first_start(session)
        session.wait_window(e2e.PROGRAM_TITLE)  # the splash
        signup = session.wait_window(r"^Sign Up")
        session.focus(signup)
        session.keys("alt+c")
        cancelled = session.wait_window(r"^Message$")  # "Application Terminated"
        session.focus(cancelled)
        session.keys("Return")
        session.wait_exit(0)
    except e2e.Failure as failure:
        if session is not None:
            print(f"windows on the screen: {session.window_titles()}")
            session.kill()
            with open(session.log, errors="replace") as log:
                print("---- program output\n" + log.read()[-4000:])
        raise Failure(str(failure))
    finally:
        if session is not None:
            session.kill()
        display.stop()


def catalogue_there(root, work):
    """The catalogue's service in the root, on a copy of the shop its counter's user made there."""
    service = catalogue_service.unit_service(root)
    wanted = os.path.join(root, "etc", "systemd", "system", "multi-user.target.wants", "discovane-catalogue.service")
    if os.path.lexists(wanted):
        raise Failure("the package enabled the catalogue's service")
    uid, gid = (int(n) for n in user_of(root, service["User"]).split(":"))
    folder = os.path.join(root, catalogue_service.FOLDER)
    try:
        catalogue_service.check_folder(folder, uid)
        shop = os.path.join(root, "home", USER, ".local", "share", "discovane", "KZ4.db")
        catalogue_service.add_title(shop)
        port = catalogue_service.free_port()
        catalogue_service.service_folder(folder, shop, f"127.0.0.1:{port}", uid, gid)
        with open(os.path.join(work, "catalogue.log"), "wb") as log:
            process = subprocess.Popen([*entering(root, f"{uid}:{gid}"), *shlex.split(service["ExecStart"])],
                                       env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}, stdout=log,
                                       stderr=subprocess.STDOUT)
        try:
            catalogue_service.fetch_title(f"http://127.0.0.1:{port}", process)
        finally:
            process.terminate()
            process.wait(10)
    except catalogue_service.Failure as failure:
        if os.path.exists(os.path.join(work, "catalogue.log")):
            with open(os.path.join(work, "catalogue.log"), errors="replace") as log:
                print("---- catalogue output\n" + log.read()[-3000:])
        raise Failure(str(failure))


def main():
    build_dir = preflight.build_dir_or_skip(TOOLS, "making a root and its mounts")
    if build_dir is None:
        return SKIP
    if subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
        print("SKIP: no mount namespace can be made here")
        return SKIP
    os.makedirs(CACHE, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kz4-clean-root-")
    os.chmod(work, 0o755)
    try:
        deb = run(os.path.join(SOURCE, "scripts", "package"), "--build-dir", build_dir, "--output",
                  work).strip()
        recommends = run("dpkg-deb", "-f", deb, "Recommends")
        for wanted in RECOMMENDED:
            if wanted not in recommends:
                raise Failure(f"the package does not recommend {wanted}: {recommends}")
        minbase = minimal_root(work)
        with_depends = root_with_dependencies(work, deb, minbase)
        root = os.path.join(work, "root")
        unpack(with_depends, root)
        shutil.copy(deb, os.path.join(root, "tmp", "discovane.deb"))
        # No package source at all: every dependency must be in the root already.
        in_root(root, "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "
                      "-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=/nonexistent /tmp/discovane.deb "
                      f"&& useradd --create-home --shell /bin/sh {USER}")
        print(f"installed {os.path.basename(deb)} in a clean {SUITE} root")
        fonts = fonts_installed(root)
        if list(fonts) != list(MAPPED_FONTS):
            raise Failure(f"the mapped fonts installed in the root: {fonts}, not {list(MAPPED_FONTS)}")
        print("PASS the fonts the program maps are there")
        start_there(root, work)
        print("PASS started by an ordinary user, from the connection dialog to the sign-in in one launch")
        catalogue_there(root, work)
        print("PASS the catalogue's service, installed off, finds a title as its user")
        print("All clean-root checks passed")
        return 0
    except Skip as skip:
        print(f"SKIP: {skip}")
        return SKIP
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
