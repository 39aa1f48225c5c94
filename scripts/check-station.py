#!/usr/bin/python3
"""The testing station as a display manager runs it, on the X server of the test.

usage: check-station.py ROOT   (ROOT: the package unpacked; run under an X server that
                                resets when its last client leaves, with no window manager)
Runs the session's Exec line (with the program of ROOT) and checks: only the program's
window is mapped, no window manager runs and the window covers the screen; the screen
saver is off while the program runs; eleven Esc at the sign-in and a kill -9 each bring a
new program at the sign-in within 2 s and the station runs on; SIGTERM to the station
closes the program and the station exits 0; ten quick deaths stop the station with a line
in its log. With an operator and a results folder set: a test whose save fails shows the
subject no dialog, keeps its record and has it offered (centred, framed) at the next
sign-in, which saves it; wrong credentials and Esc start the program again; the
operator's credentials and Esc end the station with exit 0; a minute of guessing the
operator's password gets only the attempts the slowing allows; results kept without an
operator password refuse to start. Exits 1 on the first failure.
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

ROOT = sys.argv[1]
PROGRAM = ROOT + "/usr/bin/VELKTarlen"
CLASS = "VELK-Q12 v.1.00"
OPERATOR, PASSWORD = "petrova", "stationcheck1"
d = None
screen = None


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


def windows_of_program():
    return [w for w, cls in mapped_windows() if cls == CLASS]


def main_window():
    for w in windows_of_program():
        if w.get_geometry().width > 400:
            return w
    return None


def dialogs():
    """The program's mapped windows other than its main window."""
    return [w for w in windows_of_program() if w.get_geometry().width <= 800]


def new_home():
    home = tempfile.mkdtemp()
    env = dict(os.environ, VELK_STATION_PROGRAM=PROGRAM, HOME=home,
               XDG_CONFIG_HOME=home + "/config", XDG_CONFIG_DIRS=home + "/etc",
               XDG_STATE_HOME=home + "/state", LANG="C.UTF-8")
    return home, env


def start(home_env=None):
    exec_line = [l.split("=", 1)[1] for l in open(
        ROOT + "/usr/share/xsessions/velk-q12-station.desktop", encoding="utf-8")
        if l.startswith("Exec=")][0]
    script = ROOT + exec_line.strip()
    home, env = home_env or new_home()
    log = open(home + "/xsession-errors", "w+")
    return subprocess.Popen([script], env=env, stderr=log), log


def new_program(station, old):
    """Waits (2 s at most) for a program other than `old` with its window at the sign-in."""
    pid = wait_for(lambda: (lambda p: p if p and p != old else None)(program_pid(station)), 2.0,
                   "no new program within 2 s")
    wait_for(main_window, 2.0, "the new program's window within 2 s")
    return pid


def keys(*names, delay=25):
    subprocess.run(["xdotool", "key", "--delay", str(delay)] + list(names), check=True)


def sign_in(user, password):
    """The About box through the window menu, its OK, then the operator's entries."""
    subprocess.run(["xdotool", "mousemove", "600", "600"], check=True)
    keys("alt+space", "Up", "Return")
    wait_for(dialogs, 3.0, "the About box")
    keys("Return")
    wait_for(lambda: not dialogs(), 3.0, "the About box to close")
    keys(*list(user), "Tab", *list(password))


def end_station(station, what):
    try:
        rc = station.wait(10)
    except subprocess.TimeoutExpired:
        fail("the station did not end: " + what)
    return rc


def pixel(window, x, y):
    image = window.get_image(x, y, 1, 1, X.ZPixmap, 0xffffffff)
    data = image.data
    return (data[2], data[1], data[0])


# The station starts before anything else has connected to the X server: a setting made
# by a client that then leaves is lost when the server resets.
def connected(pid):
    """Whether the process holds a connected socket (its X connection: nothing else
    listens in this check)."""
    out = subprocess.run(["ss", "-xpH", "state", "established"], capture_output=True,
                         text=True).stdout
    return ("pid=%d," % pid) in out


station, log = start()
first = wait_for(lambda: program_pid(station), 5.0, "the station's program")
wait_for(lambda: connected(first), 10.0, "the program's X connection")
d = display.Display()
screen = d.screen()
wait_for(main_window, 10.0, "the program's window")
pid = program_pid(station)
net = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
if screen.root.get_full_property(net, X.AnyPropertyType) is not None:
    fail("a window manager runs")
time.sleep(0.3)  # let anything else that would map, map
others = [cls for _, cls in mapped_windows() if cls != CLASS]
if others:
    fail("other windows are mapped: %s" % others)
g = main_window().get_geometry()
if (g.x, g.y, g.width, g.height) != (0, 0, screen.width_in_pixels, screen.height_in_pixels):
    fail("the window does not cover the screen: %s" % ((g.x, g.y, g.width, g.height),))
saver = subprocess.run(["xset", "q"], capture_output=True, text=True).stdout
if "timeout:  0 " not in saver:
    fail("the screen saver is not off while the program runs:\n" + saver)

# Esc at the sign-in ends the program with 0; the station starts the next one, however
# often.
for _ in range(11):
    keys("Escape")
    pid = new_program(station, pid)
# A crash: the same.
os.kill(pid, signal.SIGKILL)
pid = new_program(station, pid)
if station.poll() is not None:
    fail("the station ended after eleven Esc and a crash")

# The display manager ends the session.
os.kill(station.pid, signal.SIGTERM)
rc = end_station(station, "on SIGTERM")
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
rc = end_station(station, "after ten quick deaths")
log.seek(0)
said = log.read()
if rc == 0 or "failed 10 times within a minute" not in said:
    fail("no line in the log after ten quick deaths (exit %d): %r" % (rc, said))

# A station with an operator and a results folder whose table cannot be written.
home, env = new_home()
results = home + "/results"
subprocess.run([PROGRAM, "--set-operator", OPERATOR], input=PASSWORD + "\n", env=env,
               check=True, capture_output=True, text=True)
subprocess.run([PROGRAM, "--results-dir", results], env=env, check=True, capture_output=True)
os.makedirs(results + "/results.csv")  # a folder where the table goes
station, log = start((home, env))
wait_for(main_window, 10.0, "the program's window")
pid = program_pid(station)
sign_in(OPERATOR, PASSWORD)
keys("Return")
keys("1", "7", "Tab", "a", "Return")  # a code, and a name in the Russian layout
keys("F1")
answers = []
for _ in range(112):
    answers += ["4", "Return"]
keys(*answers, delay=8)


def logged():
    log.seek(0)
    return "Результаты теста не сохранены" in log.read()


end = time.time() + 15
while time.time() < end and not logged() and not dialogs():
    time.sleep(0.05)
time.sleep(1.0)  # time for a box to map, were one shown
if dialogs():
    fail("a window is shown to the subject after the failed save")
if not logged():
    fail("the failed save is not in the session's log")
journals = [f for f in glob.glob(home + "/state/**/*", recursive=True) if os.path.isfile(f)]
if not journals:
    fail("the record's journal is gone after the failed save")
# The window closed after the thank-you text: the next program, the table mended.
keys("alt+F4")
pid = new_program(station, pid)
shutil.rmtree(results + "/results.csv")
sign_in(OPERATOR, PASSWORD)
keys("Return")
offer = wait_for(dialogs, 5.0, "the unsaved record offered at the next sign-in")[0]
og = offer.get_geometry()
centre = (og.x + og.width // 2, og.y + og.height // 2)
if abs(centre[0] - screen.width_in_pixels // 2) > 2 or abs(centre[1] - screen.height_in_pixels // 2) > 2:
    fail("the dialog is not centred on the screen: %s" % ((og.x, og.y, og.width, og.height),))
def framed():
    """The edge and the inside of the dialog, once the edge is dark (it is painted)."""
    edge, inside = pixel(offer, 0, og.height // 2), pixel(offer, 5, og.height // 2)
    return (edge, inside) if edge != inside and max(edge) <= 80 else None


end = time.time() + 3
while time.time() < end and not framed():
    time.sleep(0.05)
if not framed():
    fail("the dialog has no visible border (edge %s, inside %s)"
         % (pixel(offer, 0, og.height // 2), pixel(offer, 5, og.height // 2)))
keys("Return")  # "Записать", the default
wait_for(lambda: os.path.isfile(results + "/results.csv")
         and len(open(results + "/results.csv", encoding="utf-8-sig").read().splitlines()) == 2,
         5.0, "the offered record saved into the table")

# Esc in the subject stage, then wrong credentials and Esc: each time the program ends
# with 0 and the station starts it again.
wait_for(lambda: not dialogs(), 3.0, "no dialog left")
keys("Escape")
pid = new_program(station, pid)
sign_in("nobody", "wrong")
keys("Escape")
pid = new_program(station, pid)
# The operator's credentials and Esc end the station; the session ends with 0.
sign_in(OPERATOR, PASSWORD)
keys("Escape")
rc = end_station(station, "on the operator's credentials and Esc")
if rc != 0:
    fail("the station ended with %d on the operator's credentials and Esc" % rc)

# A minute of guessing the operator's password at the station (wrong credentials and
# Esc, the program started anew each time): only the attempts that the slowing of wrong
# passwords allows are checked, each one is in the session's log, and the right password
# given while the wait lasts does not end the station.
guessing = new_home()
subprocess.run([PROGRAM, "--set-operator", OPERATOR], input=PASSWORD + "\n", env=guessing[1],
               check=True, capture_output=True, text=True)
station, log = start(guessing)
wait_for(main_window, 10.0, "the program's window")
pid = program_pid(station)
began = time.time()
guesses = 0
while time.time() - began < 60:
    sign_in(OPERATOR, "guess%d" % guesses)
    keys("Escape")
    pid = new_program(station, pid)
    guesses += 1
elapsed = time.time() - began
log.seek(0)
checked = log.read().count("a wrong operator's password")


def allowed(seconds):
    """The most wrong passwords the slowing lets through in `seconds`."""
    count, at = 0, 0.0
    while at <= seconds:
        count += 1
        at += 0 if count < 3 else min(2 ** min(count - 3, 5), 30)
    return count


if checked == 0 or checked > allowed(elapsed) or guesses <= checked:
    fail("%d of %d guesses in %.0f s were checked; the slowing allows %d"
         % (checked, guesses, elapsed, allowed(elapsed)))
sign_in(OPERATOR, PASSWORD)
keys("Escape")
pid = new_program(station, pid)
if station.poll() is not None:
    fail("the right password during the wait ended the station")
os.kill(station.pid, signal.SIGTERM)
end_station(station, "on SIGTERM after the guesses")
print("%d guesses in %.0f s, %d checked" % (guesses, elapsed, checked), flush=True)

# Results kept without an operator password: the program refuses to start at a station.
subprocess.run([PROGRAM, "--clear-operator"], env=env, check=True, capture_output=True)
refused = subprocess.Popen([PROGRAM, "--station"], env=env, stderr=subprocess.PIPE, text=True)
wait_for(dialogs, 10.0, "the refusal's message box")
keys("Return")
try:
    _, err = refused.communicate(timeout=10)
except subprocess.TimeoutExpired:
    fail("the refusing program did not end")
if refused.returncode != 2 or "no operator password" not in err:
    fail("no refusal without an operator password (exit %d): %r" % (refused.returncode, err))
print("station checks passed")
