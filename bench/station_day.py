#!/usr/bin/python3
"""A station's day in one program: resident memory, threads and open files over many tests.

usage: station_day.py PROGRAM [TESTS [ROWS]]
Run on an X server of its own (tests/with-servers.sh --x 1024x768 -- ...; README shows the
whole command). Starts PROGRAM with a settings file of its own that keeps results in a
folder whose table already holds ROWS rows (default 20000, the fixture's rows repeated),
then takes TESTS whole tests (default 100) one after the other in the same program, by
real keys (XTest): the window menu, the About box's OK, a code and a name, F1, 112 times a
digit and Return. After the first test and after every tenth, once the files beside the
table are made anew, it prints the program's resident memory (VmRSS), its threads and
its open files, and at the end how each moved from the first test on (and the threads
that came since).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display
from Xlib.ext import damage, xtest

PROGRAM = sys.argv[1]
TESTS = int(sys.argv[2]) if len(sys.argv) > 2 else 100
ROWS = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures",
                       "files", "results.csv")

d = display.Display()
d.damage_query_version()
root = d.screen().root
watch = root.damage_create(damage.DamageReportNonEmpty)
DAMAGE_NOTIFY = d.extension_event.DamageNotify


def quiet(seconds, at_most=3.0):
    """Waits until the screen has not changed for `seconds` (a text cursor blinks: at
    most `at_most` seconds)."""
    give_up = time.perf_counter() + at_most
    while time.perf_counter() < give_up:
        end = time.perf_counter() + seconds
        changed = False
        while time.perf_counter() < end:
            while d.pending_events():
                if d.next_event().type == DAMAGE_NOTIFY:
                    d.damage_subtract(watch)
                    changed = True
            time.sleep(0.005)
        if not changed:
            return


def key(name, modifiers=()):
    codes = [d.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
    code = d.keysym_to_keycode(XK.string_to_keysym(name))
    for c in codes:
        xtest.fake_input(d, X.KeyPress, c)
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    for c in reversed(codes):
        xtest.fake_input(d, X.KeyRelease, c)
    d.sync()


def figures(pid):
    """Resident memory in MiB, threads, open files."""
    rss = threads = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1]) / 1024.0
            elif line.startswith("Threads:"):
                threads = int(line.split()[1])
    return rss, threads, len(os.listdir("/proc/%d/fd" % pid))


def thread_names(pid):
    names = []
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
            names.append(f.read().strip())
    return sorted(names)


def rows_of(path):
    with open(path, "rb") as f:
        return f.read().count(b"\n") - 1


home = tempfile.mkdtemp()
os.makedirs(home + "/config/VELK", mode=0o700)
os.makedirs(home + "/results", mode=0o700)
with open(FIXTURE, "rb") as f:
    header, *lines = f.read().split(b"\r\n")
lines = [line for line in lines if line]
table = home + "/results/results.csv"
with open(table, "wb") as f:
    f.write(header + b"\r\n")
    for n in range(ROWS):
        f.write(lines[n % len(lines)] + b"\r\n")
with open(os.open(home + "/config/VELK/VELK-Q12.conf", os.O_CREAT | os.O_WRONLY, 0o600),
          "w") as f:
    f.write("[Results]\nDirectory=%s/results\n" % home)
env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_CONFIG_DIRS=home + "/etc",
           XDG_STATE_HOME=home + "/state")
proc = subprocess.Popen([PROGRAM], env=env, stderr=subprocess.DEVNULL)
try:
    quiet(1.0)
    xtest.fake_input(d, X.MotionNotify, x=600, y=600)
    d.sync()
    first = None
    print("test  rows   RSS MiB  threads  open files")
    for test in range(1, TESTS + 1):
        key("space", ("Alt_L",))
        quiet(0.2)
        for name in ("Up", "Return"):
            key(name)
        quiet(0.3)
        key("Return")  # the About box's OK: the sign-in passes, the subject's fields
        quiet(0.3)
        for name in ("1", "Tab", "2", "Return"):
            key(name)
        quiet(0.3)
        key("F1")
        quiet(0.2)
        for item in range(1, 113):
            key(str((item - 1) % 5 + 1))
            key("Return")
            time.sleep(0.002)
        quiet(0.5)
        expected = ROWS + test
        end = time.time() + 30
        while rows_of(table) < expected and time.time() < end:
            time.sleep(0.05)
        # The files beside the table are made anew in the background after each record:
        # measured once they are, not while they are being made.
        beside = [home + "/results/results." + kind for kind in ("sav", "xlsx")]
        while time.time() < end and not all(
                os.path.exists(b) and os.path.getmtime(b) >= os.path.getmtime(table)
                for b in beside):
            time.sleep(0.05)
        time.sleep(0.3)
        if rows_of(table) != expected:
            if os.environ.get("VELK_BENCH_SHOT"):
                subprocess.run(["/usr/bin/python3", os.environ["VELK_BENCH_SHOT"], "/tmp/day-fail.png"])
            sys.exit("test %d: the table holds %d rows, not %d" % (test, rows_of(table), expected))
        now = figures(proc.pid)
        if test == 1:
            first = now
            first_threads = thread_names(proc.pid)
        if test == 1 or test % 10 == 0:
            print("%4d  %5d  %7.1f  %7d  %10d" % (test, rows_of(table), *now))
            sys.stdout.flush()
    last = figures(proc.pid)
    print("from the first test to the last: RSS %+.1f MiB, threads %+d, open files %+d"
          % (last[0] - first[0], last[1] - first[1], last[2] - first[2]))
    came = list(thread_names(proc.pid))
    for name in first_threads:
        if name in came:
            came.remove(name)
    if came:
        print("threads since the first test: %s" % ", ".join(came))
finally:
    proc.kill()
    proc.wait()
    shutil.rmtree(home, ignore_errors=True)
