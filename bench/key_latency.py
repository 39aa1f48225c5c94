#!/usr/bin/python3
"""What a subject feels, measured from outside: key press to repaint, CPU per key, start-up.

usage: key_latency.py PROGRAM FLOOR [ROUNDS [STARTS [SOUND_FLOOR]]]
Run on a bare X server of its own with a session bus, as a desktop has one
(tests/with-servers.sh --x 1024x768 -- dbus-run-session -- ...); README shows the whole
command. PROGRAM is the questionnaire, FLOOR a maximised Qt window with one label that
changes on each key. Always alternating between the two:
  - STARTS start-ups each (default 15): from spawn to the first DAMAGE notification on
    the screen, and the peak RSS (VmHWM) once the screen has settled;
  - ROUNDS whole tests each (default 3): for 224 presses (112 x a digit and Return, the
    program taken to item 1 first), from the XTest key press, sent and synced, to the
    first DAMAGE notification after it; and the peak RSS after the whole test.
It prints median, p90, p99 and max of the key figures, medians of the others, and the
ratios program/floor. SOUND_FLOOR (bench/floor_window.cpp built as floor_window_sound)
is the floor that also plays one embedded WAVE at start through the sound server's
client library, as the program does: given, it is started STARTS times as well, and the
program's start-up and peak RSS are also compared with it. Run with a sound server
(tests/with-servers.sh --pulse) for the sound to be played at all. With VELK_BENCH_JOURNAL=1 in the environment the program keeps
results (a settings file of its own names a results folder), so that every choice and
confirmation is journaled as it is made: run it with and without to compare.
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display
from Xlib.ext import damage, xtest

PROGRAM, FLOOR = sys.argv[1], sys.argv[2]
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
STARTS = int(sys.argv[4]) if len(sys.argv) > 4 else 15
SOUND_FLOOR = sys.argv[5] if len(sys.argv) > 5 else None

d = display.Display()
d.damage_query_version()
root = d.screen().root
watch = root.damage_create(damage.DamageReportNonEmpty)
DAMAGE_NOTIFY = d.extension_event.DamageNotify


def next_damage(timeout):
    """Seconds at the first damage notification within `timeout`, else None."""
    end = time.perf_counter() + timeout
    while True:
        while d.pending_events():
            e = d.next_event()
            if e.type == DAMAGE_NOTIFY:
                now = time.perf_counter()
                d.damage_subtract(watch)
                d.sync()
                return now
        left = end - time.perf_counter()
        if left <= 0:
            return None
        select.select([d], [], [], left)


def quiet(ms=60):
    """Waits until the screen has not changed for `ms` milliseconds."""
    while next_damage(ms / 1000.0) is not None:
        pass


def keycode(name):
    return d.keysym_to_keycode(XK.string_to_keysym(name))


def press(name, modifiers=()):
    mods = [keycode(m) for m in modifiers]
    for m in mods:
        xtest.fake_input(d, X.KeyPress, m)
    code = keycode(name)
    xtest.fake_input(d, X.KeyPress, code)
    d.sync()
    t0 = time.perf_counter()
    t1 = next_damage(2.0)
    xtest.fake_input(d, X.KeyRelease, code)
    for m in reversed(mods):
        xtest.fake_input(d, X.KeyRelease, m)
    d.sync()
    quiet()
    return None if t1 is None else (t1 - t0) * 1000.0


def peak_rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start(command):
    """The started process and its start-up in ms (None without a first paint)."""
    home = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_CONFIG_DIRS=home + "/etc",
               XDG_STATE_HOME=home + "/state")
    if os.environ.get("VELK_BENCH_JOURNAL") == "1" and command == PROGRAM:
        os.makedirs(home + "/VELK", mode=0o700)
        os.makedirs(home + "/results", mode=0o700)
        with open(os.open(home + "/VELK/VELK-Q12.conf", os.O_CREAT | os.O_WRONLY, 0o600),
                  "w") as f:
            f.write("[Results]\nDirectory=%s/results\n" % home)
    quiet()
    t0 = time.perf_counter()
    proc = subprocess.Popen([command], env=env, stderr=subprocess.DEVNULL)
    t1 = next_damage(20.0)
    quiet(300)
    return proc, None if t1 is None else (t1 - t0) * 1000.0


def stop(proc):
    proc.kill()
    proc.wait()


def run_startup(command):
    proc, startup = start(command)
    rss = peak_rss_kib(proc.pid)
    stop(proc)
    return startup, rss


def cpu_seconds(pid):
    """The process's CPU time so far, to the nanosecond: the scheduler's count of each of
    its threads (/proc/PID/task/*/schedstat). The user and system times of /proc/PID/stat
    come in clock ticks (10 ms), a tenth of a whole test's CPU."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def run_test(command, setup):
    proc, _ = start(command)
    xtest.fake_input(d, X.MotionNotify, x=600, y=600)
    d.sync()
    for keys in setup:
        press(*keys)
    cpu0 = cpu_seconds(proc.pid)
    latencies = []
    for item in range(1, 113):
        for key in (str((item - 1) % 5 + 1), "Return"):
            ms = press(key)
            if ms is not None:
                latencies.append(ms)
    cpu = (cpu_seconds(proc.pid) - cpu0) * 1000.0 / 224
    rss = peak_rss_kib(proc.pid)
    stop(proc)
    return rss, latencies, cpu


def summary(values):
    v = sorted(values)
    if not v:
        return {"median": float("nan"), "p90": float("nan"), "p99": float("nan"),
                "max": float("nan")}
    pick = lambda q: v[min(len(v) - 1, int(round(q * (len(v) - 1))))]
    return {"median": statistics.median(v), "p90": pick(0.90), "p99": pick(0.99), "max": v[-1]}


# To item 1: the window menu, the About box, OK, a code and a name, F1.
PROGRAM_SETUP = [("space", ("Alt_L",)), ("Up",), ("Return",), ("Return",), ("1",), ("Tab",),
                 ("2",), ("Return",), ("F1",)]

starts = {"program": [], "floor": [], "sound floor": []}
tests = {"program": [], "floor": []}
for r in range(STARTS):
    starts["program"].append(run_startup(PROGRAM))
    starts["floor"].append(run_startup(FLOOR))
    if SOUND_FLOOR:
        starts["sound floor"].append(run_startup(SOUND_FLOOR))
for r in range(ROUNDS):
    tests["program"].append(run_test(PROGRAM, PROGRAM_SETUP))
    tests["floor"].append(run_test(FLOOR, []))

stats = {}
for name in ("program", "floor"):
    keys = [ms for _, lat, _ in tests[name] for ms in lat]
    stats[name] = {
        "keys": summary(keys),
        "presses": len(keys),
        "startup": statistics.median([s for s, _ in starts[name] if s is not None]),
        "startup_rss": statistics.median([rss for _, rss in starts[name]]),
        "test_rss": statistics.median([rss for rss, _, _ in tests[name]]),
        "cpu": statistics.median([cpu for _, _, cpu in tests[name]]),
    }
    k = stats[name]["keys"]
    print("%-8s key to repaint over %d presses: median %.2f ms, p90 %.2f, p99 %.2f, max %.2f"
          % (name, stats[name]["presses"], k["median"], k["p90"], k["p99"], k["max"]))
    print("%-8s CPU per key %.3f ms (its threads' CPU over the 224 presses, median of %d)"
          % (name, stats[name]["cpu"], ROUNDS))
    print("%-8s start-up %.1f ms, peak RSS %.1f MiB (median of %d); peak RSS after a whole"
          " test %.1f MiB" % (name, stats[name]["startup"], stats[name]["startup_rss"] / 1024.0,
                              STARTS, stats[name]["test_rss"] / 1024.0))
p, f = stats["program"], stats["floor"]
print("ratios program/floor: key median %.2f, p90 %.2f, p99 %.2f; CPU per key %.2f; start-up"
      " %.2f, its peak RSS %.2f; peak RSS after a whole test %.2f"
      % (p["keys"]["median"] / f["keys"]["median"], p["keys"]["p90"] / f["keys"]["p90"],
         p["keys"]["p99"] / f["keys"]["p99"], p["cpu"] / max(f["cpu"], 1e-9),
         p["startup"] / f["startup"],
         p["startup_rss"] / f["startup_rss"], p["test_rss"] / f["test_rss"]))
if SOUND_FLOOR:
    sf_startup = statistics.median([s for s, _ in starts["sound floor"] if s is not None])
    sf_rss = statistics.median([rss for _, rss in starts["sound floor"]])
    print("%-8s start-up %.1f ms, peak RSS %.1f MiB (median of %d)"
          % ("sound floor", sf_startup, sf_rss / 1024.0, STARTS))
    print("ratios program/sound floor: start-up %.2f, its peak RSS %.2f"
          % (p["startup"] / sf_startup, p["startup_rss"] / sf_rss))
