#!/usr/bin/python3
"""What a subject feels, measured from outside: key press to repaint, CPU per key, start-up.

usage: key_latency.py PROGRAM FLOOR [ROUNDS [STARTS [SOUND_FLOOR]]]
Run on a bare X server of its own with a session bus, as a desktop has one
(tests/with-servers.sh --x 1024x768 -- dbus-run-session -- ...); README shows the whole
command. PROGRAM is the questionnaire, FLOOR a maximised Qt window with one label that
changes on each key (bench/floor_window.cpp). Always alternating between them:
  - STARTS start-ups each (default 15): from spawn to the first DAMAGE notification on
    the screen, and the peak RSS (VmHWM) once the screen has settled;
  - ROUNDS whole tests each (default 3): for 224 presses (112 x a digit and Return, the
    program taken to item 1 first and the start sound let play out), from the XTest key
    press, sent and synced, to the first DAMAGE notification after it; the CPU each
    press costs (every thread's, until the screen is quiet), by kind of key (a digit,
    Enter, the Enter that brings a statement, the last Enter), by round and by thread;
    and the peak RSS after the whole test. Each round also runs FLOOR --texts, the floor
    of the program's own texts in plain labels (VELK_BENCH_TEXTS=0 leaves it out).
It prints median, p90, p99 and max of the key figures, medians of the others, and the
ratios program/floor (the CPU also as the median of the rounds' ratios).
SOUND_FLOOR (floor_window.cpp built as floor_window_sound) is the floor that also plays
one embedded WAVE at start through the sound server's client library, as the program
does: given, it is started STARTS times as well, and the program's start-up and peak RSS
are also compared with it. Run with a sound server (tests/with-servers.sh --pulse) for
the sound to be played at all. VELK_BENCH_RUNNER is a command all are run under
(bench/windows_latency.sh gives Wine's); VELK_BENCH_SHOTS a folder for the screen at
item 1 and after the last key. With VELK_BENCH_JOURNAL=1 the program keeps results (a
settings file of its own names a results folder), so that every choice and confirmation
is journaled as it is made: run it with and without to compare.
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "windows"))
import screen  # noqa: E402  (the X screen as a PNG, as the Windows checks take it)

PROGRAM, FLOOR = sys.argv[1], sys.argv[2]
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
STARTS = int(sys.argv[4]) if len(sys.argv) > 4 else 15
SOUND_FLOOR = sys.argv[5] if len(sys.argv) > 5 else None
# What both run under, such as Wine (bench/windows_latency.sh): its process is the one
# measured (Wine runs a program in the process it was started as).
RUNNER = os.environ.get("VELK_BENCH_RUNNER", "").split()
# A folder for the screen at item 1 and after the last key of each test, to see that the
# keys went where they were meant to.
SHOTS = os.environ.get("VELK_BENCH_SHOTS")
# The floor of the program's texts (floor_window --texts) also takes each round's test,
# unless VELK_BENCH_TEXTS=0.
TEXTS = os.environ.get("VELK_BENCH_TEXTS", "1") != "0"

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


def shoot(path):
    """The whole screen as a PNG file."""
    screen.capture().save(path)


def shown(title, seconds=15.0):
    """The first shown window whose name matches `title`, waiting up to `seconds`."""
    end = time.perf_counter() + seconds
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        if time.perf_counter() >= end:
            return None
        time.sleep(0.1)


def focus(title):
    """Gives the keyboard to the window whose name matches `title`, once it is shown (Wine
    on a bare X server gives it to no window of its own by itself)."""
    window = shown(title)
    if not window:
        sys.exit("no window named %s came up" % title)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
    quiet(300)


def click_ok(title):
    """Clicks the button centred at the foot of the window whose name matches `title`
    (the About box's OK) and waits until the window is gone."""
    window = shown(title)
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True).stdout
    g = dict(line.split("=", 1) for line in geometry.split())
    x = int(g["X"]) + int(g["WIDTH"]) // 2
    y = int(g["Y"]) + int(g["HEIGHT"]) - 12
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    end = time.perf_counter() + 15.0
    while shown(title, 0) and time.perf_counter() < end:
        time.sleep(0.1)
    quiet(300)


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
    """`command` is the program's path and its arguments."""
    """The started process and its start-up in ms (None without a first paint)."""
    home = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_CONFIG_DIRS=home + "/etc",
               XDG_STATE_HOME=home + "/state")
    if os.environ.get("VELK_BENCH_JOURNAL") == "1" and command == [PROGRAM]:
        os.makedirs(home + "/VELK", mode=0o700)
        os.makedirs(home + "/results", mode=0o700)
        with open(os.open(home + "/VELK/VELK-Q12.conf", os.O_CREAT | os.O_WRONLY, 0o600),
                  "w") as f:
            f.write("[Results]\nDirectory=%s/results\n" % home)
    quiet()
    t0 = time.perf_counter()
    proc = subprocess.Popen(RUNNER + command, env=env, stderr=subprocess.DEVNULL)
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


def task_cpu(pid):
    """Each thread's id and CPU time so far in nanoseconds: the scheduler's count
    (/proc/PID/task/*/schedstat). The user and system times of /proc/PID/stat come in clock
    ticks (10 ms), a tenth of a whole test's CPU."""
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                yield task, int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile


def cpu_seconds(pid):
    """The process's CPU time so far, every thread's, to the nanosecond."""
    return sum(ns for _, ns in task_cpu(pid)) / 1e9


def thread_cpu(pid):
    """Each thread's CPU so far in seconds, by the thread's name."""
    by_name = {}
    for task, ns in task_cpu(pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                name = f.read().strip()
        except (FileNotFoundError, ProcessLookupError):
            continue
        name = "main" if task == str(pid) else name
        by_name[name] = by_name.get(name, 0) + ns / 1e9
    return by_name


def settle(pid, spawned):
    """Waits until the start sound has played out and the process has then spent no CPU
    for 300 ms. The sound (2.5 s) may begin up to 2 s after the window (a null sink wakes
    in its own time): so no sooner than 6 s after the spawn, 12 s at most. A subject is
    on the instruction longer than that; keys pressed meanwhile would count the start
    sound as theirs."""
    end = spawned + 12.0
    while time.perf_counter() < spawned + 6.0:
        time.sleep(0.1)
    last = cpu_seconds(pid)
    while time.perf_counter() < end:
        time.sleep(0.3)
        now = cpu_seconds(pid)
        if now - last < 1e-4:
            return
        last = now


def kind_of(item, key):
    """The kind of a press: a digit, Enter within a statement, Enter that brings the next
    statement (on its 8th variant), Enter on the last item."""
    if key != "Return":
        return "digit"
    if item == 112:
        return "Return 112"
    return "Return, statement" if item % 8 == 0 else "Return"


def run_test(command, setup):
    spawned = time.perf_counter()
    proc, _ = start(command)
    # Under Wine on a bare X server the keys go to the window under the pointer: there
    # it rests where the About box comes up, over the main window before and after.
    xtest.fake_input(d, X.MotionNotify, x=512 if RUNNER else 600, y=400 if RUNNER else 600)
    d.sync()
    for keys in setup:
        if keys[0] == "focus":
            focus(keys[1])
            continue
        if keys[0] == "click OK":
            click_ok(keys[1])
            continue
        press(*keys)
        quiet(300)  # a menu or a box may come up a while after its first pixels
    settle(proc.pid, spawned)
    if SHOTS:
        shoot(os.path.join(SHOTS, "%s-item-1.png" % "".join(map(os.path.basename, command))))
    threads0 = thread_cpu(proc.pid)
    cpu0 = cpu_seconds(proc.pid)
    latencies = []
    kinds = {}
    for item in range(1, 113):
        for key in (str((item - 1) % 5 + 1), "Return"):
            before = cpu_seconds(proc.pid)
            ms = press(key)
            spent = (cpu_seconds(proc.pid) - before) * 1000.0
            kind = kinds.setdefault(kind_of(item, key), ([], []))
            kind[1].append(spent)
            if ms is not None:
                latencies.append(ms)
                kind[0].append(ms)
    cpu = (cpu_seconds(proc.pid) - cpu0) * 1000.0 / 224
    threads1 = thread_cpu(proc.pid)
    if SHOTS:
        quiet(300)
        shoot(os.path.join(SHOTS, "%s-after-112.png" % "".join(map(os.path.basename, command))))
    threads = {n: (threads1[n] - threads0.get(n, 0)) * 1000.0 / 224 for n in threads1}
    rss = peak_rss_kib(proc.pid)
    stop(proc)
    return rss, latencies, cpu, kinds, threads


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
# The same under Wine, each window given the keyboard as it comes up and the About box's OK
# clicked: with these keys, Wine on a bare X server left the name field with the focus
# instead of the code field after the box was closed by Return.
WINE_SETUP = [("focus", "^VELK - "), ("space", ("Alt_L",)), ("Up",), ("Return",),
              ("click OK", "^О программе$"), ("focus", "^VELK - "), ("1",), ("Tab",), ("2",),
              ("Return",), ("F1",)]

PROGRAM_COMMAND, FLOOR_COMMAND, TEXTS_COMMAND = [PROGRAM], [FLOOR], [FLOOR, "--texts"]
NAMES = ("program", "floor", "texts floor") if TEXTS else ("program", "floor")
starts = {"program": [], "floor": [], "sound floor": []}
tests = {name: [] for name in NAMES}
for r in range(STARTS):
    starts["program"].append(run_startup(PROGRAM_COMMAND))
    starts["floor"].append(run_startup(FLOOR_COMMAND))
    if SOUND_FLOOR:
        starts["sound floor"].append(run_startup([SOUND_FLOOR]))
for r in range(ROUNDS):
    tests["program"].append(run_test(PROGRAM_COMMAND, WINE_SETUP if RUNNER else PROGRAM_SETUP))
    tests["floor"].append(run_test(FLOOR_COMMAND, []))
    if TEXTS:
        tests["texts floor"].append(run_test(TEXTS_COMMAND, []))

KINDS = ("digit", "Return", "Return, statement", "Return 112")
stats = {}
for name in NAMES:
    keys = [ms for _, lat, _, _, _ in tests[name] for ms in lat]
    stats[name] = {
        "keys": summary(keys),
        "presses": len(keys),
        "test_rss": statistics.median([rss for rss, _, _, _, _ in tests[name]]),
        "cpu": statistics.median([cpu for _, _, cpu, _, _ in tests[name]]),
        "kinds": {kind: statistics.median(
            [ms for t in tests[name] for ms in t[3].get(kind, ([], [0.0]))[1]]) for kind in KINDS},
    }
    k = stats[name]["keys"]
    print("%-11s key to repaint over %d presses: median %.2f ms, p90 %.2f, p99 %.2f, max %.2f"
          % (name, stats[name]["presses"], k["median"], k["p90"], k["p99"], k["max"]))
    print("%-11s CPU per key %.3f ms (its threads' CPU over the 224 presses, median of %d)"
          % (name, stats[name]["cpu"], ROUNDS))
    for kind in KINDS:
        lat = [ms for t in tests[name] for ms in t[3].get(kind, ([], []))[0]]
        spent = [ms for t in tests[name] for ms in t[3].get(kind, ([], []))[1]]
        if not spent:
            continue
        k = summary(lat)
        c = summary(spent)
        print("%-11s   %-17s x%-3d key median %.2f ms, p99 %.2f; CPU median %.3f ms, mean %.3f,"
              " p99 %.3f" % (name, kind, len(spent) // max(1, len(tests[name])), k["median"],
                             k["p99"], c["median"], statistics.mean(spent), c["p99"]))
    print("%-11s   CPU per key by round: %s"
          % (name, ", ".join("%.3f" % t[2] for t in tests[name])))
    names = sorted({n for t in tests[name] for n in t[4]})
    print("%-11s   CPU per key by thread: %s" % (name, ", ".join(
        "%s %.3f" % (n, statistics.median([t[4].get(n, 0.0) for t in tests[name]]))
        for n in names if statistics.median([t[4].get(n, 0.0) for t in tests[name]]) >= 0.0005)))
    if starts.get(name):
        stats[name]["startup"] = statistics.median([s for s, _ in starts[name] if s is not None])
        stats[name]["startup_rss"] = statistics.median([rss for _, rss in starts[name]])
        print("%-11s start-up %.1f ms, peak RSS %.1f MiB (median of %d); peak RSS after a whole"
              " test %.1f MiB" % (name, stats[name]["startup"],
                                  stats[name]["startup_rss"] / 1024.0, STARTS,
                                  stats[name]["test_rss"] / 1024.0))


def ratios(a, b):
    """Program a against floor b: key latency, CPU per key (the ratio of the medians and
    the median of the rounds' ratios, each round of the two run one after the other) and
    CPU per key kind."""
    p, f = stats[a], stats[b]
    paired = statistics.median([x[2] / max(y[2], 1e-9) for x, y in zip(tests[a], tests[b])])
    line = ("ratios %s/%s: key median %.2f, p90 %.2f, p99 %.2f; CPU per key %.2f (by round %.2f);"
            " by kind %s" % (a, b, p["keys"]["median"] / f["keys"]["median"],
                             p["keys"]["p90"] / f["keys"]["p90"],
                             p["keys"]["p99"] / f["keys"]["p99"], p["cpu"] / max(f["cpu"], 1e-9),
                             paired, ", ".join("%s %.2f" % (k, p["kinds"][k] / max(f["kinds"][k], 1e-9))
                                               for k in KINDS)))
    if "startup" in p and "startup" in f:
        line += ("; start-up %.2f, its peak RSS %.2f; peak RSS after a whole test %.2f"
                 % (p["startup"] / f["startup"], p["startup_rss"] / f["startup_rss"],
                    p["test_rss"] / f["test_rss"]))
    print(line)


ratios("program", "floor")
if TEXTS:
    ratios("program", "texts floor")
    ratios("texts floor", "floor")
p = stats["program"]
if SOUND_FLOOR:
    sf_startup = statistics.median([s for s, _ in starts["sound floor"] if s is not None])
    sf_rss = statistics.median([rss for _, rss in starts["sound floor"]])
    print("%-11s start-up %.1f ms, peak RSS %.1f MiB (median of %d)"
          % ("sound floor", sf_startup, sf_rss / 1024.0, STARTS))
    print("ratios program/sound floor: start-up %.2f, its peak RSS %.2f"
          % (p["startup"] / sf_startup, p["startup_rss"] / sf_rss))
