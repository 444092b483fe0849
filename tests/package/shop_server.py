#!/usr/bin/env python3
"""The shop-server script (packaging/discovane-shop-server) on a throw-away server of the test's own: the
login "SA" it makes is an ordinary role that owns the database "KZ4" and its collation; run again with a
password full of quotes and backslashes, it changes the password (the old one no longer signs in) and
writes a counter's settings file readable by its owner only, also onto a file that was there readable by
all (made private before the password goes in); with --owner it writes the file as the counter's user, who
owns it, in a folder of that user's made for it, and follows no link that user planted to another's file;
an empty password is refused. With --catalogue-login it makes the login "CATALOGUE" of the web catalogue: an
ordinary login that inherits nothing, reads only and holds few connections, which may read the views of "SA"
named WEB...V and no table nor any other view, nor make a temporary object; it writes the catalogue's
settings file readable by its owner only, leaves "SA" as it was, and run again changes its password.
With --from-file it moves a counter's shop (a shop of the program's version in the embedded database of the
counter's user) into "KZ4" as that user: refused while the server's database holds rows, with nothing
written and the file as it was; once it is empty, moved, the counter's settings file pointing at the server
(its other lines kept) and the file kept beside it renamed, both the counter's user's. With --to-file it saves
the server's shop into a new file of the counter's user (--owner), and refuses a file that is there.

The server's encryption: the script makes a certificate authority of the shop's own (its key root's alone)
and the server's certificate signed by it for the server's names; the server then takes TLS 1.2 and later,
and a client verifying it with the authority's file (which the settings file names, beside it, as the
counter's own) connects, while one holding another authority's file, or reaching the server by a name the
certificate does not carry, is refused. Run again with another name, the certificate carries it too, signed
by the same authority; --network writes "hostssl" lines for the shop's addresses at the top of pg_hba.conf
(never open to all: 0.0.0.0/0 is refused); a certificate given with its key and authority is served, and one
that does not carry the server's name is refused with nothing changed. The catalogue's login reaches the shop's
database alone (the server's own databases refuse it), the counters' login all of them. The same on a
cluster of Debian's own (pg_createcluster, pg_ctlcluster; under the system lock), whose settings are its own
folder's; and there, a hot standby made by the script in a second cluster of Debian's own as on a second
machine (the replication login and the standby's files on the server, --standby on the standby), streaming
the server's changes, with the catalogue's settings written on it; the standby lets in the catalogue's login
alone (the counters' "SA" and the replication's login refused there).

A counter working on a server set up this way (saves, reports, backup, restore, re-index) is the suite's
PostgreSQL run itself: scripts/pg-test-server sets every test server up with this script.

Skipped (77) without the PostgreSQL server and client programs, or when not run as root."""

import argparse
import contextlib
import fcntl
import glob
import os
import pwd
import shutil
import socket
import sqlite3
import stat
import subprocess
import sys
import tempfile
import time

SKIP = 77
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SERVER = os.path.join(SOURCE, "scripts", "pg-test-server")
SETUP = os.path.join(SOURCE, "packaging", "discovane-shop-server")
SYSTEM_LOCK = "/tmp/discovane-system.lock"
NEW_PASSWORD = "it's \"odd\" \\ $HOME `x` ;--"


def free_port():
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_STREAM)) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Check:
    def __init__(self):
        self.failed = []

    def __call__(self, condition, what):
        print(("PASS " if condition else "FAIL ") + what, flush=True)
        if not condition:
            self.failed.append(what)


def openssl(*arguments):
    made = subprocess.run(["openssl", *arguments], capture_output=True, text=True, timeout=60)
    if made.returncode != 0:
        raise RuntimeError(f"openssl {arguments[0]}: {made.stderr.strip()}")
    return made.stdout


def make_authority(folder, name):
    """A certificate authority of the test's own: its key and certificate in the folder."""
    key, certificate = os.path.join(folder, f"{name}.key"), os.path.join(folder, f"{name}.crt")
    openssl("req", "-x509", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-days", "400", "-subj", f"/CN={name}", "-addext", "basicConstraints=critical,CA:TRUE",
            "-keyout", key, "-out", certificate)
    return key, certificate


def sign_server(folder, authority, names):
    """A server's key and certificate for the names, signed by the authority (key, certificate)."""
    key, certificate = os.path.join(folder, "given.key"), os.path.join(folder, "given.crt")
    request = os.path.join(folder, "given.csr")
    extensions = os.path.join(folder, "given.ext")
    with open(extensions, "w") as ext:
        ext.write("subjectAltName=" + ",".join(("IP:" if n[0].isdigit() else "DNS:") + n for n in names) + "\n")
    openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
            "/CN=given", "-keyout", key, "-out", request)
    openssl("x509", "-req", "-in", request, "-CA", authority[1], "-CAkey", authority[0], "-set_serial", "7",
            "-days", "400", "-extfile", extensions, "-out", certificate)
    return key, certificate


def connects(port, password, authority, host="127.0.0.1", database="KZ4"):
    """Whether "SA" connects verifying the server with the authority's file (psql's answer otherwise)."""
    result = subprocess.run(
        ["psql", "-X", "-A", "-t", "-c", "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()",
         f"host={host} port={port} user=SA dbname={database} sslmode=verify-full sslrootcert={authority}"],
        env=dict(os.environ, PGPASSWORD=password, PGCONNECT_TIMEOUT="10"), capture_output=True, text=True,
        timeout=60)
    return True if result.returncode == 0 and result.stdout.strip() == "t" else result.stderr.strip()


def hba_rules(cluster):
    with open(os.path.join(cluster, "data", "pg_hba.conf")) as hba:
        return [line.split() for line in hba if line.strip() and not line.startswith("#")]


def tls_checks(check, work, cluster, port, password):
    """The server's encryption as the script set it up on the test's server, and run again."""
    tls = os.path.join(cluster, "tls")
    counter_copy = os.path.join(cluster, "ServerCA.pem")
    with open(counter_copy) as copy, open(os.path.join(tls, "authority.crt")) as kept:
        check(copy.read() == kept.read(), "the settings file's authority is the server's, beside it")
    key = os.stat(os.path.join(tls, "authority.key"))
    check(key.st_uid == 0 and stat.S_IMODE(key.st_mode) == 0o600, "the authority's key is root's alone")
    server_key = os.stat(os.path.join(tls, "server.key"))
    check(server_key.st_uid == pwd.getpwnam("postgres").pw_uid and stat.S_IMODE(server_key.st_mode) == 0o600,
          "the server's key is the server's user's alone")
    check(connects(port, password, counter_copy) is True, "a counter verifying the server connects over TLS")
    _, other = make_authority(work, "another-shop")
    refused = connects(port, password, other)
    check(refused is not True and "certificate verify failed" in refused,
          f"another authority's file is refused: {refused}")
    refused = connects(port, password, counter_copy, host="localhost")
    check(refused is not True and "does not match host name" in refused,
          f"a name the certificate does not carry is refused: {refused}")
    minimum = subprocess.run(["psql", "-X", "-A", "-t", "-h", cluster, "-p", port, "-U", "postgres", "-c",
                              "SHOW ssl_min_protocol_version"], capture_output=True, text=True, timeout=60)
    check(minimum.stdout.strip() == "TLSv1.2", f"TLS 1.2 at least: {minimum.stdout.strip()}")
    # The catalogue's login reaches the shop's database alone: the server's own databases refuse it.
    check(hba_rules(cluster)[:4] == [["hostssl", "KZ4", "CATALOGUE", "127.0.0.1/32", "scram-sha-256"],
                                     ["host", "postgres,template1", "CATALOGUE", "all", "reject"],
                                     ["local", "postgres,template1", "CATALOGUE", "reject"],
                                     ["hostssl", "all", "SA", "127.0.0.1/32", "scram-sha-256"]],
          f"the counters' and the catalogue's address let in over TLS first: {hba_rules(cluster)[:4]}")

    setup = [SETUP, "--port", port, "--socket-dir", cluster, "--server-name", f"127.0.0.1:{port}",
             "--tls-dir", tls, "--password-file", "-"]

    def run(*more):
        return subprocess.run(setup + list(more), input=password + "\n", capture_output=True, text=True,
                              timeout=120)

    with open(os.path.join(tls, "authority.crt")) as before:
        authority_before = before.read()
    again = run("--other-name", "localhost", "--network", "10.1.2.0/24", "--network", "192.168.7.9")
    check(again.returncode == 0, f"run again with another name and the shop's networks: {again.stderr.strip()}")
    with open(os.path.join(tls, "authority.crt")) as after:
        check(after.read() == authority_before, "the authority stays the same")
    check(connects(port, password, counter_copy, host="localhost") is True and
          connects(port, password, counter_copy) is True,
          "the new certificate carries both names, verified by the counters' authority file as it was")
    rules = hba_rules(cluster)
    check(rules[:2] == [["hostssl", "all", "SA", "10.1.2.0/24", "scram-sha-256"],
                        ["hostssl", "all", "SA", "192.168.7.9/32", "scram-sha-256"]] and
          ["hostssl", "all", "SA", "127.0.0.1/32", "scram-sha-256"] not in rules and
          ["hostssl", "KZ4", "CATALOGUE", "127.0.0.1/32", "scram-sha-256"] in rules,
          f"the counters' lines replaced by the networks given, the catalogue's kept: {rules[:3]}")
    for everyone in ("0.0.0.0/0", "::/0"):
        open_to_all = run("--network", everyone)
        check(open_to_all.returncode != 0 and "never open to all" in open_to_all.stderr and
              hba_rules(cluster) == rules, f"{everyone} is refused, pg_hba.conf left as it was")

    # A certificate made elsewhere: served with its authority; one for another name refused.
    given_authority = make_authority(work, "given-authority")
    wrong_key, wrong_certificate = sign_server(work, given_authority, ["elsewhere.example"])
    wrong = run("--certificate", wrong_certificate, "--private-key", wrong_key, "--authority", given_authority[1])
    check(wrong.returncode != 0 and connects(port, password, counter_copy) is True,
          f"a given certificate without the server's name is refused, nothing changed: {wrong.stderr.strip()}")
    given_key, given_certificate = sign_server(work, given_authority, ["127.0.0.1"])
    given = run("--certificate", given_certificate, "--private-key", given_key, "--authority",
                given_authority[1], "--network", "127.0.0.1")
    check(given.returncode == 0 and connects(port, password, given_authority[1]) is True and
          connects(port, password, counter_copy) is not True and
          not os.path.exists(os.path.join(tls, "authority.key")),
          f"a given certificate is served, verified by its own authority: {given.stderr.strip()}")


@contextlib.contextmanager
def system_lock():
    """The machine's clusters one engineer's run at a time: the system lock, unless this run was started
    holding it (flock /tmp/discovane-system.lock ...)."""
    held = any(os.path.realpath(os.path.join("/proc/self/fd", fd)) == SYSTEM_LOCK
               for fd in os.listdir("/proc/self/fd") if os.path.exists(os.path.join("/proc/self/fd", fd)))
    if held:
        yield
        return
    with open(SYSTEM_LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def debian_cluster(check):
    """The script on a cluster of Debian's own: made by pg_createcluster, started by pg_ctlcluster, its
    settings in /etc/postgresql; thrown away again. Under the system lock, one engineer's run at a time."""
    if not shutil.which("pg_createcluster"):
        print("SKIP Debian's cluster: pg_createcluster is not installed")
        return
    version = sorted(os.listdir("/usr/lib/postgresql"), key=lambda v: [int(p) for p in v.split(".")])[-1]
    name = f"kz4tls{os.getpid()}"
    port = str(free_port())
    work = tempfile.mkdtemp(prefix="kz4-shop-server-debian-")
    os.chmod(work, 0o711)  # the server's user reads its certificate in here
    with system_lock():
        try:
            # The port was free when it was chosen; a test beside this one may take it before the cluster
            # listens. The cluster is then made again on another.
            for _ in range(3):
                made = subprocess.run(["pg_createcluster", version, name, "--port", port, "--start"],
                                      capture_output=True, text=True, timeout=120)
                if made.returncode == 0 or "Address already in use" not in made.stderr + made.stdout:
                    break
                subprocess.run(["pg_dropcluster", "--stop", version, name], capture_output=True, timeout=120)
                port = str(free_port())
            check(made.returncode == 0, f"pg_createcluster: {made.stderr.strip()}")
            if made.returncode != 0:
                return
            tls = os.path.join(work, "tls")
            setup = subprocess.run(
                [SETUP, "--port", port, "--server-name", f"127.0.0.1:{port}", "--tls-dir", tls, "--network",
                 "127.0.0.1", "--password-file", "-"], input="debian-cluster\n", capture_output=True, text=True,
                timeout=120)
            check(setup.returncode == 0, f"the script on Debian's cluster: {setup.stderr.strip()}")
            check(connects(port, "debian-cluster", os.path.join(tls, "authority.crt")) is True,
                  "Debian's cluster serves the shop's certificate to a counter verifying it")
            hba = f"/etc/postgresql/{version}/{name}/pg_hba.conf"
            with open(hba) as rules:
                lines = [line.split() for line in rules if line.strip() and not line.startswith("#")]
            check(lines[0] == ["hostssl", "all", "SA", "127.0.0.1/32", "scram-sha-256"] and
                  os.stat(hba).st_uid == pwd.getpwnam("postgres").pw_uid,
                  "the counters' line first in the cluster's pg_hba.conf, still the server's user's")
            restarted = subprocess.run(["pg_ctlcluster", version, name, "restart"], capture_output=True,
                                       text=True, timeout=120)
            check(restarted.returncode == 0 and
                  connects(port, "debian-cluster", os.path.join(tls, "authority.crt")) is True,
                  f"restarted by pg_ctlcluster, it serves the certificate still: {restarted.stderr.strip()}")
            debian_standby(check, version, name, port, work, tls)
        finally:
            for cluster in (name, name + "s"):
                subprocess.run(["pg_dropcluster", "--stop", version, cluster], capture_output=True, timeout=120)
            shutil.rmtree(work, ignore_errors=True)


def debian_standby(check, version, primary, port, work, tls):
    """A hot standby of Debian's cluster made by the script in a second cluster of Debian's own, as on a
    second machine: the replication login and the standby's files on the server, then the standby made by
    pg_createcluster and started by pg_ctlcluster, streaming; a change on the server shows on the standby;
    the catalogue's settings written on the standby; a cluster holding a database is never made one."""
    standby = primary + "s"
    standby_port = str(free_port())
    files = os.path.join(work, "standby-files")

    def run(*arguments, password):
        return subprocess.run([SETUP, *arguments, "--password-file", "-"], input=password + "\n",
                              capture_output=True, text=True, timeout=300)

    def on(cluster_port, sql, database="KZ4"):
        return subprocess.run(["runuser", "-u", "postgres", "--", "psql", "-X", "-A", "-t", "-p", cluster_port,
                               "-d", database, "-c", sql], capture_output=True, text=True, timeout=60)

    common = ["--port", port, "--server-name", f"127.0.0.1:{port}", "--tls-dir", tls]
    catalogue = run("--catalogue-login", *common, password="debian-catalogue")
    check(catalogue.returncode == 0, f"the catalogue's login on Debian's cluster: {catalogue.stderr.strip()}")
    login = run("--replication-login", *common, "--standby-name", "127.0.0.1", "--standby-address", "127.0.0.1",
                "--standby-files", files, password="debian-standby")
    check(login.returncode == 0 and os.path.exists(os.path.join(files, "standby.key")),
          f"the replication login and the standby's files: {login.stderr.strip()}")
    on(port, "CREATE TABLE kz_streamed (n integer); INSERT INTO kz_streamed VALUES (1)")
    # The server's own cluster is no standby to be: refused, and left running.
    refused = run("--standby", f"127.0.0.1:{port}", "--cluster", f"{version}/{primary}", "--port", port,
                  "--server-name", "127.0.0.1", "--tls-dir", os.path.join(work, "refused-tls"), "--certificate",
                  os.path.join(files, "standby.crt"), "--private-key", os.path.join(files, "standby.key"),
                  "--authority", os.path.join(files, "ServerCA.pem"), password="debian-standby")
    check(refused.returncode != 0 and "holds databases of its own" in refused.stderr and
          on(port, "SELECT n FROM kz_streamed").stdout.strip() == "1",
          f"a cluster holding a database is not made a standby: {refused.stderr.strip()}")
    standby_tls = os.path.join(work, "standby-tls")
    made = run("--standby", f"127.0.0.1:{port}", "--cluster", f"{version}/{standby}", "--port", standby_port,
               "--server-name", f"127.0.0.1:{standby_port}", "--tls-dir", standby_tls, "--certificate",
               os.path.join(files, "standby.crt"), "--private-key", os.path.join(files, "standby.key"),
               "--authority", os.path.join(files, "ServerCA.pem"), password="debian-standby")
    check(made.returncode == 0, f"the standby made on Debian's cluster tools: {made.stderr.strip()}")
    listed = subprocess.run(["pg_lsclusters", "-h"], capture_output=True, text=True).stdout
    check(any(line.split()[:4] == [version, standby, standby_port, "online,recovery"]
              for line in listed.splitlines()), f"the standby's cluster is online, recovering: {listed}")
    on(port, "INSERT INTO kz_streamed VALUES (2)")
    end = time.monotonic() + 30
    while on(standby_port, "SELECT COUNT(*) FROM kz_streamed").stdout.strip() != "2" and time.monotonic() < end:
        time.sleep(0.2)
    check(on(standby_port, "SELECT COUNT(*) FROM kz_streamed").stdout.strip() == "2",
          "a change on the server shows on the standby")
    check(on(standby_port, "SELECT status FROM pg_stat_wal_receiver", "postgres").stdout.strip() == "streaming",
          "the standby streams from the server")
    settings = os.path.join(work, "catalogue", "Quellbar.INI")
    on_standby = run("--catalogue-login", "--port", standby_port, "--server-name", f"127.0.0.1:{standby_port}",
                     "--tls-dir", standby_tls, "--settings-file", settings, password="debian-catalogue")
    check(on_standby.returncode == 0 and os.path.exists(os.path.join(os.path.dirname(settings), "ServerCA.pem")),
          f"the catalogue's settings written on the standby: {on_standby.stderr.strip()}")
    with open(settings, newline="") as ini:
        check(f"SERVERNAME=127.0.0.1:{standby_port}\r\nSERVERCA=ServerCA.pem\r\n" in ini.read(),
              "the catalogue's settings name the standby and the shop's authority")
    read = subprocess.run(
        ["psql", "-X", "-A", "-t", "-c", "SELECT COUNT(*) FROM pg_stat_ssl WHERE ssl AND pid = pg_backend_pid()",
         f"host=127.0.0.1 port={standby_port} dbname=KZ4 user=CATALOGUE sslmode=verify-full "
         f"sslrootcert={os.path.join(files, 'ServerCA.pem')}"],
        env=dict(os.environ, PGPASSWORD="debian-catalogue"), capture_output=True, text=True, timeout=60)
    check(read.stdout.strip() == "1", f"the catalogue reaches the standby verified: {read.stderr.strip()}")
    wrong = run("--catalogue-login", "--port", standby_port, "--server-name", f"127.0.0.1:{standby_port}",
                "--tls-dir", standby_tls, password="not-the-catalogue's")
    check(wrong.returncode != 0, "on the standby, a password that does not sign in is refused")

    # The standby lets in the catalogue's login alone: the counters' "SA", whose password and rights arrived
    # with the server's changes, is refused there over TLS and without it, and so is the replication's login;
    # the standby's pg_hba.conf is the script's own, none of the server's lines copied.
    authority = os.path.join(files, "ServerCA.pem")
    for login, password, mode in (("SA", "debian-cluster", "verify-full"), ("SA", "debian-cluster", "disable"),
                                  ("STANDBY", "debian-standby", "verify-full")):
        tried = subprocess.run(
            ["psql", "-X", "-A", "-t", "-c", "SELECT 1",
             f"host=127.0.0.1 port={standby_port} dbname=KZ4 user={login} sslmode={mode} sslrootcert={authority}"],
            env=dict(os.environ, PGPASSWORD=password, PGCONNECT_TIMEOUT="10"), capture_output=True, text=True,
            timeout=60)
        check(tried.returncode != 0 and "pg_hba.conf rejects connection" in tried.stderr,
              f"{login} ({mode}) refused on the standby: {tried.stderr.strip()}")
    check(connects(port, "debian-cluster", os.path.join(tls, "authority.crt")) is True,
          "SA still signs in on the shop's server")
    with open(f"/etc/postgresql/{version}/{standby}/pg_hba.conf") as rules:
        standby_rules = [line.split() for line in rules if line.strip() and not line.startswith("#")]
    check(standby_rules == [["hostssl", "KZ4", "CATALOGUE", "127.0.0.1/32", "scram-sha-256"],
                            ["hostssl", "KZ4", "CATALOGUE", "::1/128", "scram-sha-256"],
                            ["host", "postgres,template1", "CATALOGUE", "all", "reject"],
                            ["local", "postgres,template1", "CATALOGUE", "reject"],
                            ["local", "all", "postgres", "peer"], ["local", "all", "all", "reject"],
                            ["host", "all", "all", "all", "reject"], ["host", "replication", "all", "all", "reject"]],
          f"the standby's pg_hba.conf: the catalogue's login, the superuser through the socket: {standby_rules}")
    # And it still streams the server's changes.
    on(port, "INSERT INTO kz_streamed VALUES (3)")
    end = time.monotonic() + 30
    while on(standby_port, "SELECT COUNT(*) FROM kz_streamed").stdout.strip() != "3" and time.monotonic() < end:
        time.sleep(0.2)
    check(on(standby_port, "SELECT COUNT(*) FROM kz_streamed").stdout.strip() == "3",
          "a change on the server still shows on the standby")


def counter_shop(home, user, version):
    """A counter's shop folder in the user's home: the latest reference shop (whose tables are this version's)
    in its embedded database, stamped with the program's version, and its settings file, the user's alone."""
    folder = os.path.join(home, "shop")
    os.mkdir(folder, 0o700)
    (script,) = sorted(glob.glob(os.path.join(SOURCE, "tests", "reference-shops", "*.sqlite.sql")))[-1:]
    database = os.path.join(folder, "KZ4.db")
    with contextlib.closing(sqlite3.connect(database)) as db:
        with open(script) as sql:
            db.executescript(sql.read())
        db.execute("UPDATE CONTROL SET FVERSION = ?", (version,))
        db.commit()
        db.execute("PRAGMA journal_mode=WAL")
    settings = os.path.join(folder, "Quellbar.INI")
    with open(settings, "w", newline="") as ini:
        ini.write("[APATH]\r\nDBASEPATH=ACCESS\r\nDOSPRINTER=dotmatrix\r\n")
    for path in (folder, database, settings):
        os.chown(path, user.pw_uid, user.pw_gid)
        os.chmod(path, 0o700 if path == folder else 0o600)
    return folder, database



def why_no_server():
    """Why a test server of the test's own cannot be made here, or None where it can."""
    if not shutil.which("psql") or not os.path.isdir("/usr/lib/postgresql") or not os.listdir("/usr/lib/postgresql"):
        return "SKIP: the PostgreSQL server is not installed (scripts/setup installs it)"
    if os.geteuid() != 0:
        return "SKIP: the server runs as the user postgres, taken on by root"
    return None


def server_work_folder(prefix):
    """A temporary folder the server's user may make its cluster in."""
    work = tempfile.mkdtemp(prefix=prefix)
    os.chmod(work, 0o711)
    return work


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--move-shop", help="the program that moves a shop (discovane-move-shop)")
    parser.add_argument("--version", help="the program's version")
    args = parser.parse_args()
    reason = why_no_server()
    if reason:
        print(reason)
        return SKIP
    check = Check()
    work = server_work_folder("kz4-shop-server-")
    port = str(free_port())
    cluster = os.path.join(work, "cluster")
    server_env = dict(os.environ, KZ4_PG_DIR=cluster, KZ4_PG_PORT=port)
    try:
        started = subprocess.run([SERVER, "start"], env=server_env, capture_output=True, text=True, timeout=120)
        if started.returncode != 0:
            print(f"FAIL pg-test-server start: {started.stderr}")
            return 1
        values = dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)
        password = values["KZ4_TEST_PG_PASSWORD"]

        def psql(sql, user="SA", secret=password, database="KZ4"):
            return subprocess.run(
                ["psql", "-X", "-A", "-t", "-h", "127.0.0.1", "-p", port, "-U", user, "-d", database, "-c", sql],
                env=dict(os.environ, PGPASSWORD=secret, PGCONNECT_TIMEOUT="10"), capture_output=True,
                text=True, timeout=60)

        role = psql("SELECT rolsuper, rolcreaterole, rolcreatedb, rolreplication, rolbypassrls FROM pg_roles "
                    "WHERE rolname = current_user").stdout.strip()
        check(role == "f|f|t|f|f", f'"SA" is an ordinary role with CREATEDB only: {role!r}')
        owners = psql("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'KZ4' UNION ALL "
                      "SELECT pg_get_userbyid(collowner) FROM pg_collation WHERE collname = 'kz_ci'").stdout.split()
        check(owners == ["SA", "SA"], f'"SA" owns the database "KZ4" and the collation kz_ci: {owners}')
        with open(os.path.join(cluster, "Quellbar.INI"), newline="") as ini:
            check(ini.read() == f"[APATH]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=127.0.0.1:{port}\r\n"
                                f"SERVERCA=ServerCA.pem\r\nPASSWORD={password}\r\n",
                  "the counter's settings file holds the lines")

        setup = [SETUP, "--port", port, "--socket-dir", cluster, "--server-name", f"127.0.0.1:{port}",
                 "--tls-dir", os.path.join(cluster, "tls")]
        secret_file = os.path.join(work, "secret")
        with open(secret_file, "w") as secret:
            secret.write(NEW_PASSWORD + "\n")
        settings = os.path.join(work, "Quellbar.INI")
        again = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", settings],
                               capture_output=True, text=True, timeout=60)
        check(again.returncode == 0, f"run again with another password: {again.stderr.strip()}")
        check(NEW_PASSWORD not in again.stdout + again.stderr, "the password is not shown")
        check(psql("SELECT 1", secret=NEW_PASSWORD).stdout.strip() == "1", "the new password signs in")
        check(psql("SELECT 1").returncode != 0, "the old password no longer signs in")
        check(stat.S_IMODE(os.stat(settings).st_mode) == 0o600, "the settings file is readable by its owner only")
        with open(settings, newline="") as ini:
            check(f"PASSWORD={NEW_PASSWORD}\r\n" in ini.read(), "the settings file holds the new password")

        # A settings file that was there, readable by all: private before the password goes in.
        older = os.path.join(work, "older.INI")
        with open(older, "w") as ini:
            ini.write("[APATH]\r\nDBASEPATH=ACCESS\r\n")
        os.chmod(older, 0o644)
        onto = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", older],
                              capture_output=True, text=True, timeout=60)
        check(onto.returncode == 0 and stat.S_IMODE(os.stat(older).st_mode) == 0o600,
              f"an existing settings file readable by all is made its owner's alone: {onto.stderr.strip()}")

        # For the counter's user: written as that user, in a folder made for it, the user's alone.
        counter = pwd.getpwnam("nobody")
        home = os.path.join(work, "counter-home")
        os.mkdir(home, 0o700)
        os.chown(home, counter.pw_uid, counter.pw_gid)
        theirs = os.path.join(home, ".local", "share", "discovane", "Quellbar.INI")
        owned = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", theirs, "--owner",
                                        "nobody"], capture_output=True, text=True, timeout=60)
        info = os.stat(theirs) if os.path.exists(theirs) else None
        check(owned.returncode == 0 and info is not None and info.st_uid == counter.pw_uid and
              stat.S_IMODE(info.st_mode) == 0o600 and
              stat.S_IMODE(os.stat(os.path.dirname(theirs)).st_mode) == 0o700,
              f"--owner: the file is the counter's user's and private, in a private folder: {owned.stderr.strip()}")
        # A link the counter's user put in the file's place, to a file of root's: not followed with root's
        # rights.
        target = os.path.join(work, "roots-file")
        with open(target, "w") as kept:
            kept.write("root's\n")
        os.chmod(target, 0o600)
        os.remove(theirs)
        os.symlink(target, theirs)
        os.lchown(theirs, counter.pw_uid, counter.pw_gid)
        followed = subprocess.run(setup + ["--password-file", secret_file, "--settings-file", theirs, "--owner",
                                           "nobody"], capture_output=True, text=True, timeout=60)
        with open(target) as kept:
            check(followed.returncode != 0 and kept.read() == "root's\n" and
                  stat.S_IMODE(os.stat(target).st_mode) == 0o600 and os.stat(target).st_uid == 0,
                  "a link in the file's place leads nowhere the counter's user may not write")

        # The web catalogue's login, on a database holding a members' table, a view of it and a view of the
        # catalogue's.
        made = psql("CREATE TABLE mascust (fcustname text); INSERT INTO mascust VALUES ('ANITA'); "
                    "CREATE VIEW feebalv AS SELECT fcustname FROM mascust; "
                    "CREATE VIEW webdiscv AS SELECT 'D0001' AS fmediacode", secret=NEW_PASSWORD)
        check(made.returncode == 0, f"a shop's tables and views: {made.stderr.strip()}")
        catalogue_file = os.path.join(work, "catalogue.ini")
        for attempt, catalogue_password in enumerate(["catalogue's \"first\"", "catalogue-second"]):
            with open(secret_file, "w") as secret:
                secret.write(catalogue_password + "\n")
            login = subprocess.run(setup + ["--catalogue-login", "--password-file", secret_file, "--settings-file",
                                            catalogue_file], capture_output=True, text=True, timeout=60)
            check(login.returncode == 0, f"--catalogue-login, run {attempt + 1}: {login.stderr.strip()}")
            check(catalogue_password not in login.stdout + login.stderr, "the catalogue's password is not shown")
        role = psql("SELECT rolsuper, rolcreaterole, rolcreatedb, rolreplication, rolbypassrls, rolinherit, "
                    "rolconnlimit FROM pg_roles WHERE rolname = 'CATALOGUE'", secret=NEW_PASSWORD).stdout.strip()
        check(role == "f|f|f|f|f|f|32", f'"CATALOGUE" is an ordinary login that inherits nothing: {role!r}')

        def as_catalogue(sql, secret="catalogue-second"):
            return psql(sql, user="CATALOGUE", secret=secret)

        check(as_catalogue("SELECT fmediacode FROM webdiscv").stdout.strip() == "D0001",
              "the catalogue's login reads the catalogue's view")
        check(as_catalogue("SELECT 1", secret="catalogue's \"first\"").returncode != 0,
              "its earlier password no longer signs in")
        check(as_catalogue("SHOW default_transaction_read_only").stdout.strip() == "on", "its sessions read only")
        for database in ("postgres", "template1"):
            elsewhere = psql("SELECT 1", user="CATALOGUE", secret="catalogue-second", database=database)
            check(elsewhere.returncode != 0 and "rejects connection" in elsewhere.stderr,
                  f"the catalogue's login reaches the shop's database alone, not {database}: "
                  f"{elsewhere.stderr.strip()}")
        check(psql("SELECT 1", secret=NEW_PASSWORD, database="postgres").stdout.strip() == "1",
              'the counters\' login "SA" still reaches the server\'s own database')
        for what, sql in [("a table", "SELECT * FROM mascust"), ("another view", "SELECT * FROM feebalv"),
                          ("a temporary table", "BEGIN READ WRITE; CREATE TEMP TABLE t (a int); COMMIT"),
                          ("a table of its own", "BEGIN READ WRITE; CREATE TABLE t (a int); COMMIT")]:
            refused = as_catalogue(sql)
            check(refused.returncode != 0 and "permission denied" in refused.stderr,
                  f"the catalogue's login is refused {what}: {refused.stderr.strip()}")
        check(psql("SELECT 1", secret=NEW_PASSWORD).stdout.strip() == "1", '"SA" keeps its password')
        check(stat.S_IMODE(os.stat(catalogue_file).st_mode) == 0o600,
              "the catalogue's settings file is readable by its owner only")
        with open(catalogue_file, newline="") as ini:
            check(ini.read() == f"[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=127.0.0.1:{port}\r\n"
                                f"SERVERCA=ServerCA.pem\r\nLOGIN=CATALOGUE\r\nPASSWORD=catalogue-second\r\n",
                  "the catalogue's settings file holds its lines")

        tls_checks(check, work, cluster, port, NEW_PASSWORD)

        if args.move_shop:
            move_checks(check, setup, psql, work, home, counter, port, args)

        empty = subprocess.run(setup + ["--password-file", "-"], input="\n", capture_output=True, text=True,
                               timeout=60)
        check(empty.returncode != 0 and "empty" in empty.stderr, "an empty password is refused")
        check(psql("SELECT 1", secret=NEW_PASSWORD).stdout.strip() == "1", "a refused run changes nothing")
    finally:
        subprocess.run([SERVER, "stop"], env=server_env, capture_output=True, timeout=120)
        shutil.rmtree(work, ignore_errors=True)
    debian_cluster(check)
    print(f"{len(check.failed)} failed" if check.failed else "All shop-server checks passed")
    return 1 if check.failed else 0


def move_checks(check, setup, psql, work, home, counter, port, args):
    """--from-file and --to-file, as root for the counter's user; "KZ4" holds the catalogue checks' rows."""
    env = dict(os.environ, DISCOVANE_MOVE_SHOP=args.move_shop)
    secret_file = os.path.join(work, "sa-secret")
    with open(secret_file, "w") as secret:
        secret.write(NEW_PASSWORD + "\n")
    folder, database = counter_shop(home, counter, args.version)
    with open(database, "rb") as kept:
        file_bytes = kept.read()

    def move(*options):
        return subprocess.run(setup + ["--password-file", secret_file, *options], env=env, capture_output=True,
                              text=True, timeout=120)

    refused = move("--from-file", database)
    with open(database, "rb") as kept:
        check(refused.returncode == 1 and "is not empty: its table MASCUST holds rows" in refused.stderr and
              kept.read() == file_bytes and sorted(os.listdir(folder)) == ["KZ4.db", "Quellbar.INI"],
              f"--from-file onto a database holding rows is refused, the file as it was: {refused.stderr.strip()}")
    check(psql("DROP VIEW webdiscv; DROP VIEW feebalv; DROP TABLE mascust", secret=NEW_PASSWORD).returncode == 0,
          "the catalogue checks' rows taken away")
    moved = move("--from-file", database)
    check(moved.returncode == 0 and "is on the server 127.0.0.1:" + port + " now" in moved.stdout,
          f"--from-file moves the shop: {moved.stdout.strip()} {moved.stderr.strip()}")
    check(NEW_PASSWORD not in moved.stdout + moved.stderr, "the password is not shown")
    kept = glob.glob(os.path.join(folder, "KZ4-moved-*.db"))
    check(not os.path.exists(database) and len(kept) == 1 and os.stat(kept[0]).st_uid == counter.pw_uid,
          f"the file is kept beside it, renamed, the counter's user's: {sorted(os.listdir(folder))}")
    if kept:
        with open(kept[0], "rb") as renamed:
            check(renamed.read() == file_bytes, "the file kept is the file as it was")
    settings = os.path.join(folder, "Quellbar.INI")
    with open(settings, newline="") as ini:
        lines = ini.read().split("\r\n")
    check({"DBASEPATH=SQLSRVR", f"SERVERNAME=127.0.0.1:{port}", f"PASSWORD={NEW_PASSWORD}",
           "DOSPRINTER=dotmatrix"} <= set(lines) and os.stat(settings).st_uid == counter.pw_uid and
          stat.S_IMODE(os.stat(settings).st_mode) == 0o600,
          f"the settings file names the server, keeps its lines and stays the counter's user's: {lines}")
    authority_copy = os.path.join(folder, "ServerCA.pem")
    check("SERVERCA=ServerCA.pem" in lines and os.path.exists(authority_copy) and
          os.stat(authority_copy).st_uid == counter.pw_uid and stat.S_IMODE(os.stat(authority_copy).st_mode) == 0o600,
          "the settings file names a copy of the shop's certificate authority beside it, the counter's user's")
    members = psql("SELECT COUNT(*) FROM mascust", secret=NEW_PASSWORD).stdout.strip()
    with contextlib.closing(sqlite3.connect(kept[0] if kept else database)) as db:
        in_file = str(db.execute("SELECT COUNT(*) FROM MASCUST").fetchone()[0])
    check(members == in_file and members != "0", f"the server holds the file's members: {members}, {in_file}")

    saved = os.path.join(home, "stick.db")
    to_file = move("--to-file", saved, "--owner", counter.pw_name)
    check(to_file.returncode == 0 and os.path.exists(saved) and os.stat(saved).st_uid == counter.pw_uid and
          stat.S_IMODE(os.stat(saved).st_mode) == 0o600,
          f"--to-file writes a new file of the counter's user, readable by its owner only: {to_file.stderr.strip()}")
    if os.path.exists(saved):
        with contextlib.closing(sqlite3.connect(saved)) as db:
            check(str(db.execute("SELECT COUNT(*) FROM MASCUST").fetchone()[0]) == members,
                  "the file holds the server's members")
    again = move("--to-file", saved, "--owner", counter.pw_name)
    check(again.returncode == 1 and "is there already" in again.stderr, "--to-file refuses a file that is there")


if __name__ == "__main__":
    sys.exit(main())
