#!/usr/bin/python3
"""The testing station as a display manager runs it, on the X server of the test.

usage: check-station.py ROOT   (ROOT: the package unpacked; run under an X server)
Runs the session's Exec line (with the program of ROOT) and checks: only the program's
window is mapped, no window manager runs and the window covers the screen; Esc at the
sign-in and kill -9 each bring a new program at the sign-in within 2 s; SIGTERM to the
station closes the program and the station exits 0; ten quick deaths stop the station
with a line in its log. Exits 1 on the first failure.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

ROOT = sys.argv[1]
d = display.Display()
screen = d.screen()


def fail(what):
    print("station check failed: " + what, flush=True)
    sys.exit(1)


def wait_for(predicate, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    fail(what)


def mapped_windows():
    """The mapped top-level windows: (window, its class)."""
    out = []
    for w in screen.root.query_tree().children:
        try:
            if w.get_attributes().map_state == X.IsViewable:
                out.append((w, (w.get_wm_class() or ("", ""))[1]))
        except Exception:
            pass
    return out


def program_pid(station):
    kids = subprocess.run(["pgrep", "-P", str(station.pid)], capture_output=True,
                          text=True).stdout.split()
    return int(kids[0]) if kids else None


def main_window():
    for w, cls in mapped_windows():
        if cls == "VELK-Q12 v.1.00" and w.get_geometry().width > 400:
            return w
    return None


def start():
    exec_line = [l.split("=", 1)[1] for l in open(
        ROOT + "/usr/share/xsessions/velk-q12-station.desktop", encoding="utf-8")
        if l.startswith("Exec=")][0]
    script = ROOT + exec_line.strip()
    home = tempfile.mkdtemp()
    env = dict(os.environ, VELK_STATION_PROGRAM=ROOT + "/usr/bin/VELKTarlen", HOME=home,
               XDG_CONFIG_HOME=home + "/config", XDG_CONFIG_DIRS=home + "/etc",
               XDG_STATE_HOME=home + "/state")
    log = open(home + "/xsession-errors", "w+")
    return subprocess.Popen([script], env=env, stderr=log), log


def new_program(station, old):
    """Waits (2 s at most) for a program other than `old` with its window at the sign-in."""
    pid = wait_for(lambda: (lambda p: p if p and p != old else None)(program_pid(station)), 2.0,
                   "no new program within 2 s")
    wait_for(main_window, 2.0, "the new program's window within 2 s")
    return pid


station, log = start()
wait_for(main_window, 10.0, "the program's window")
pid = program_pid(station)
net = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
if screen.root.get_full_property(net, X.AnyPropertyType) is not None:
    fail("a window manager runs")
time.sleep(0.3)  # let anything else that would map, map
others = [cls for _, cls in mapped_windows() if cls != "VELK-Q12 v.1.00"]
if others:
    fail("other windows are mapped: %s" % others)
g = main_window().get_geometry()
if (g.x, g.y, g.width, g.height) != (0, 0, screen.width_in_pixels, screen.height_in_pixels):
    fail("the window does not cover the screen: %s" % ((g.x, g.y, g.width, g.height),))

# Esc at the sign-in ends the program; the station starts the next one.
subprocess.run(["xdotool", "key", "Escape"], check=True)
pid = new_program(station, pid)
# A crash: the same.
os.kill(pid, signal.SIGKILL)
pid = new_program(station, pid)

# The display manager ends the session.
os.kill(station.pid, signal.SIGTERM)
try:
    rc = station.wait(10)
except subprocess.TimeoutExpired:
    fail("the station did not end on SIGTERM")
if rc != 0:
    fail("the station ended with %d on SIGTERM" % rc)
if subprocess.run(["kill", "-0", str(pid)], capture_output=True).returncode == 0:
    fail("the program runs on after the station ended")

# Ten quick deaths stop the station with a line in the log.
station, log = start()
pid = None
for _ in range(12):
    p = wait_for(lambda: (lambda q: q if q and q != pid else None)(program_pid(station))
                 or (station.poll() is not None and -1), 5.0, "a program to kill")
    if p == -1:
        break
    pid = p
    os.kill(pid, signal.SIGKILL)
try:
    rc = station.wait(10)
except subprocess.TimeoutExpired:
    fail("ten quick deaths did not stop the station")
log.seek(0)
said = log.read()
if rc == 0 or "ended 10 times within a minute" not in said:
    fail("no line in the log after ten quick deaths (exit %d): %r" % (rc, said))
print("station checks passed")
