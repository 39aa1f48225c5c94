#!/usr/bin/python3
"""What a subject feels, measured from outside: key press to repaint, and start-up.

usage: key_latency.py PROGRAM FLOOR [ROUNDS]
Run on a bare X server of its own (tests/with-servers.sh --x 1024x768 -- ...); README
shows the whole command. For ROUNDS rounds (default 3), alternating, it starts PROGRAM
(the questionnaire, taken to item 1) and FLOOR (a maximised Qt window with one label
that changes on each key), and for each:
  - start-up: from spawn to the first DAMAGE notification on the screen;
  - peak RSS (VmHWM) after the whole run;
  - key to repaint: for 224 presses (112 x a digit and Return, a whole test), from the
    XTest key press, sent and synced, to the first DAMAGE notification after it.
It prints median, p90, p99 and max of each and the ratios program/floor.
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


def run(command, setup):
    home = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_CONFIG_DIRS=home + "/etc")
    quiet()
    t0 = time.perf_counter()
    proc = subprocess.Popen([command], env=env, stderr=subprocess.DEVNULL)
    t1 = next_damage(20.0)
    startup = None if t1 is None else (t1 - t0) * 1000.0
    quiet(300)
    xtest.fake_input(d, X.MotionNotify, x=600, y=600)
    d.sync()
    for keys in setup:
        press(*keys)
    latencies = []
    for item in range(1, 113):
        for key in (str((item - 1) % 5 + 1), "Return"):
            ms = press(key)
            if ms is not None:
                latencies.append(ms)
    rss = peak_rss_kib(proc.pid)
    proc.kill()
    proc.wait()
    return startup, rss, latencies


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

results = {"program": [], "floor": []}
for r in range(ROUNDS):
    results["program"].append(run(PROGRAM, PROGRAM_SETUP))
    results["floor"].append(run(FLOOR, []))

stats = {}
for name, runs in results.items():
    keys = [ms for _, _, lat in runs for ms in lat]
    stats[name] = {
        "keys": summary(keys),
        "presses": len(keys),
        "startup": statistics.median([s for s, _, _ in runs if s is not None]),
        "rss": statistics.median([rss for _, rss, _ in runs]),
    }
    k = stats[name]["keys"]
    print("%-8s key to repaint over %d presses: median %.2f ms, p90 %.2f, p99 %.2f, max %.2f;"
          " start-up %.0f ms; peak RSS %.1f MiB"
          % (name, stats[name]["presses"], k["median"], k["p90"], k["p99"], k["max"],
             stats[name]["startup"], stats[name]["rss"] / 1024.0))
p, f = stats["program"], stats["floor"]
print("ratios program/floor: key median %.2f, p90 %.2f, p99 %.2f; start-up %.2f; peak RSS %.2f"
      % (p["keys"]["median"] / f["keys"]["median"], p["keys"]["p90"] / f["keys"]["p90"],
         p["keys"]["p99"] / f["keys"]["p99"], p["startup"] / f["startup"], p["rss"] / f["rss"]))
