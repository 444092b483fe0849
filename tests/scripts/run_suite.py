#!/usr/bin/env python3
"""The suite's runner (scripts/run-suite, which scripts/test runs) on a machine where another server holds
the test server's port: the test server takes a free port, says so, and the tests that need it run against
it, none skipped; where the server cannot start at all, the run ends with 1 in words before any test runs.
The run's summary names each test skipped with its reason, and a test skipped for want of the test server
fails the run. A small suite of the test's own (a CTestTestfile.cmake) stands in for the project's.

    run_suite.py

Skipped (77) without the PostgreSQL server and client programs, or when not run as root (the server runs
as the user postgres)."""

import contextlib
import os
import shutil
import socket
import subprocess
import sys
import textwrap

SKIP = 77
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "package"))
from shop_server import free_port, server_work_folder, why_no_server  # noqa: E402

RUN_SUITE = os.path.join(SOURCE, "scripts", "run-suite")
SKIPPED_TESTS = os.path.join(SOURCE, "scripts", "skipped-tests")

# The test that needs the server: it signs in as the suite's tests do, and notes that it ran.
SERVER_TEST = """\
import os, subprocess, sys
server = os.environ.get("KZ4_TEST_PG_SERVER")
if not server:
    print("SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)")
    sys.exit(77)
host, port = server.rsplit(":", 1)
answer = subprocess.run(["psql", "-X", "-A", "-t", "-h", host, "-p", port, "-U", "SA", "-d", "KZ4", "-c", "SELECT 6 * 7"],
                        env=dict(os.environ, PGPASSWORD=os.environ["KZ4_TEST_PG_PASSWORD"], PGCONNECT_TIMEOUT="10"),
                        capture_output=True, text=True)
print(answer.stdout + answer.stderr)
open(sys.argv[1], "w").write(answer.stdout.strip())
sys.exit(0 if answer.stdout.strip() == "42" else 1)
"""


class Check:
    def __init__(self):
        self.failed = []

    def __call__(self, condition, what, output=""):
        print(("PASS " if condition else "FAIL ") + what, flush=True)
        if not condition:
            self.failed.append(what)
            if output:
                print(textwrap.indent(output, "    "))


def small_suite(folder):
    """A suite of three tests: one that needs the server, one skipped for a tool that is not installed,
    one that needs nothing. Each that runs leaves a note of itself in the folder."""
    os.mkdir(folder)
    server_test = os.path.join(folder, "server_test.py")
    with open(server_test, "w") as script:
        script.write(SERVER_TEST)
    with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as tests:
        tests.write(f'add_test(needs_server "{sys.executable}" "{server_test}" "{folder}/needs_server.ran")\n'
                    'set_tests_properties(needs_server PROPERTIES SKIP_RETURN_CODE 77)\n'
                    'add_test(needs_frob "/bin/sh" "-c" '
                    '"echo \'SKIP: frob is not installed (scripts/setup installs it)\'; exit 77")\n'
                    'set_tests_properties(needs_frob PROPERTIES SKIP_RETURN_CODE 77)\n'
                    f'add_test(needs_nothing "/bin/sh" "-c" "touch {folder}/needs_nothing.ran")\n')


def run_suite(work, suite, **env):
    environment = dict(os.environ, KZ4_PG_DIR=os.path.join(work, "cluster"), **env)
    for name in ("KZ4_TEST_PG_SERVER", "KZ4_TEST_PG_PASSWORD", "KZ4_TEST_PG_CATALOGUE_PASSWORD"):
        environment.pop(name, None)
    result = subprocess.run([RUN_SUITE, "--build-dir", suite], env=environment, capture_output=True, text=True,
                            timeout=300)
    return result.returncode, result.stdout + result.stderr


def port_taken(check, work):
    """Another server listens on the port the test server is given: the test server takes another."""
    suite = os.path.join(work, "taken")
    small_suite(suite)
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_STREAM)) as other:
        other.bind(("127.0.0.1", 0))
        other.listen()
        taken = other.getsockname()[1]
        status, output = run_suite(work, suite, KZ4_PG_PORT=str(taken))
    check(status == 0, f"the suite passes with port {taken} taken (status {status})", output)
    check(f"port {taken} is taken by another server; the test server takes " in output,
          "the run says the port was taken and which one the server took instead", output)
    check(os.path.exists(os.path.join(suite, "needs_server.ran")), "the test that needs the server ran", output)
    check("Skipped, 1 of 3 tests:\n  needs_frob: SKIP: frob is not installed (scripts/setup installs it)\n"
          in output, "the summary names the one test skipped and why", output)


def server_cannot_start(check, work):
    """A server that cannot start at all (its settings refused) ends the run in words, no test run."""
    suite = os.path.join(work, "broken")
    small_suite(suite)
    status, output = run_suite(work, suite, KZ4_PG_PORT=str(free_port()), KZ4_PG_SHARED_BUFFERS="nonsense")
    check(status == 1, f"a server that cannot start ends the run with 1 (status {status})", output)
    check("The PostgreSQL test server did not start (the lines above say why): no test was run." in output
          and 'invalid value for parameter "shared_buffers"' in output,
          "the run says the server did not start, and why", output)
    check(not os.path.exists(os.path.join(suite, "needs_nothing.ran")), "no test ran", output)


def skipped_without_server(check, work):
    """A run's results where a test was skipped for want of the server: the summary fails the run."""
    results = os.path.join(work, "results.xml")
    with open(results, "w") as xml:
        xml.write('<testsuite tests="2"><testcase name="e2e_postgres" status="notrun">'
                  '<skipped message="SKIP_RETURN_CODE=77"/>'
                  '<system-out>SKIP: no PostgreSQL test server (KZ4_TEST_PG_SERVER)\n</system-out></testcase>'
                  '<testcase name="tst_x" status="run"><system-out>ok</system-out></testcase></testsuite>')
    result = subprocess.run([SKIPPED_TESTS, results], capture_output=True, text=True, timeout=60)
    check(result.returncode == 1 and "skipped without the test server the suite started: e2e_postgres"
          in result.stdout, "a test skipped for want of the server fails the run", result.stdout + result.stderr)


def main():
    reason = why_no_server()
    if reason:
        print(reason)
        return SKIP
    check = Check()
    work = server_work_folder("kz4-run-suite-")
    try:
        for case in (port_taken, server_cannot_start, skipped_without_server):
            case(check, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if check.failed:
        print(f"{len(check.failed)} checks failed")
        return 1
    print("All checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
