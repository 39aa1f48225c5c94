#!/usr/bin/python3
"""The whole Windows program under Wine, driven by real X events (XTest, through xdotool),
against the Linux build of the same sources on the same X server:

  the installer run silently into a fresh Wine prefix; the settings made through the
  console face (an operator with a password, a results folder given as a Windows path, a
  PostgreSQL server of the test's own reached with verify-full); the program started (its
  start sound's call made); the window menu by Alt+Space and by the pointer; About and its
  OK; the operator's sign-in; a code and a Cyrillic name typed on the physical keys; F1;
  the items, most by keys, some by clicks on the rating buttons and Next; killed at item 50
  and taken up again; the thank-you text; the row of results.csv equal cell for cell to the
  Linux build's for the same answers (times aside); the PDF report; the .sav read by PSPP;
  the record in the database; the window's controls where the Linux build puts them; the
  uninstaller, which leaves results and settings.

usage: whole_program.py SETUP.exe WINDOW_LIST.exe LINUX_PROGRAM WORK_FOLDER
       (DISPLAY set, 1024x768; WINDOW_LIST.exe: window_list.cpp built for Windows)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SETUP, WINDOW_LIST, LINUX_PROGRAM, WORK = sys.argv[1:5]
WINE = "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else shutil.which("wine64")
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
HERE = os.path.dirname(os.path.abspath(__file__))
failures = []
cluster = None


def check(ok, what):
    print(("PASS " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def require(ok, what):
    if not check(ok, what):
        finish()


def finish():
    subprocess.run([WINESERVER, "-k"], env=wine_env, stderr=subprocess.DEVNULL)
    if cluster:
        cluster.stop()
    print("whole program under Wine: " + ("FAILED: " + "; ".join(failures) if failures else "all passed"))
    sys.exit(1 if failures else 0)


def wait_for(condition, seconds=30):
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.2)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def window(title):
    found = xdotool("search", "--onlyvisible", "--name", title)
    return found.split("\n")[0] if found else ""


def keys(*names, delay=25):
    subprocess.run(["xdotool", "key", "--delay", str(delay), *names], check=True)


def click(x, y):
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.15)
    xdotool("click", "1")


os.makedirs(WORK, exist_ok=True)
prefix = os.path.join(WORK, "prefix")
shutil.rmtree(prefix, ignore_errors=True)
wine_env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                LANG="ru_RU.UTF-8", LC_CTYPE="C.UTF-8")
user = os.environ.get("USER") or "root"


def wine(*args, **kw):
    return subprocess.run([WINE, *args], env=wine_env, capture_output=True, **kw)


def drive_c(*parts):
    return os.path.join(prefix, "drive_c", *parts)


wine("wineboot", "--init")
# A crash prints its backtrace (into the program's log) instead of waiting in a dialog.
wine("reg", "add", "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug", "/v", "Auto",
     "/d", "1", "/f")
subprocess.run([WINESERVER, "-w"], env=wine_env)
started = time.monotonic()
wine(SETUP, "/S")
subprocess.run([WINESERVER, "-w"], env=wine_env)
program = drive_c("Program Files", "VELK-Q12", "VELKTarlen.exe")
require(os.path.exists(program) and os.path.exists(drive_c("Program Files", "VELK-Q12", "VELKTarlen.com")),
        "the installer run silently puts the program into Program Files (%.0f s)" % (time.monotonic() - started))
check(os.path.exists(drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "VELK-Q12.lnk"))
      and os.path.exists(drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                 "VELK-Q12 — результаты.lnk")),
      "Start-menu entries for the test and the results window")

# The settings, through the console face as an administrator would type them.
com = drive_c("Program Files", "VELK-Q12", "VELKTarlen.com")
made = wine(com, "--set-operator", "petrova", input="s3cret\n".encode())
check(made.returncode == 0, "--set-operator through VELKTarlen.com, the password from standard input")
made = wine(com, "--results-dir", "C:\\velk-results")
check(made.returncode == 0, "--results-dir with a Windows path")
shown = wine(com, "--show-settings").stdout.decode("utf-8-sig").replace("\r", "")
check("Results/Directory: C:/velk-results" in shown and "Operator/UserName: petrova" in shown,
      "--show-settings in Russian shows them")

# The database: a server of the test's own with the schema the Windows program prints,
# reached with TLS verified against the test's certificate authority; the password in
# libpq's password file where libpq on Windows looks (%APPDATA%\\postgresql\\pgpass.conf).
sys.path.insert(0, HERE)
import pg_cluster  # noqa: E402
import screen  # noqa: E402

schema = wine(com, "--print-database-schema").stdout
require(b"CREATE TABLE IF NOT EXISTS velk.test_result" in schema, "--print-database-schema")
cluster = pg_cluster.Cluster(schema.replace(b"\xef\xbb\xbf", b"").replace(b"\r\n", b"\n"))
pgpass = drive_c("users", user, "AppData", "Roaming", "postgresql")
os.makedirs(pgpass, exist_ok=True)
with open(os.path.join(pgpass, "pgpass.conf"), "w") as f:
    f.write("127.0.0.1:%d:velk:station1:station-pw\n" % cluster.port)
conninfo = ("host=127.0.0.1 port=%d dbname=velk user=station1 sslmode=verify-full sslrootcert=Z:%s"
            % (cluster.port, cluster.ca()))  # Z:/tmp/...: libpq reads a backslash as an escape
made = wine(com, "--database", conninfo)
said = (made.stdout + made.stderr).decode("utf-8", "replace").replace("\ufeff", "")
check(made.returncode == 0 and "не принял" not in said and "warning" not in said.lower(),
      "--database with verify-full: the server reached and verified (%s)" % said.strip())

# The program, as the Start menu starts it; Wine's trace of the sound calls on stderr.
trace = open(os.path.join(WORK, "wine-trace.log"), "wb")
run = subprocess.Popen([WINE, program], env=dict(wine_env, WINEDEBUG="trace+winmm"), stdout=trace,
                       stderr=trace, cwd=drive_c())
require(wait_for(lambda: window("^VELK - "), 60), "the main window")
check(wait_for(lambda: b"SoundName=L\"ID_START\"" in open(trace.name, "rb").read(), 10),
      "the start sound: PlaySoundA with the resource ID_START")


def windows():
    """Windows' own list of its visible top-level windows: (rect, client, maximised, title)."""
    out = wine(WINDOW_LIST).stdout.decode("utf-8", "replace").replace("\r", "")
    found = []
    for line in out.splitlines():
        rect, client, zoomed, title = line.split("|", 3)
        found.append((tuple(map(int, rect.split())), tuple(map(int, client.split())), zoomed == "1", title))
    return found


main = [w for w in windows() if w[3].startswith("VELK - ")]
windows_at_item1 = main
check(bool(main) and main[0][2], "the window maximised, as Windows reports it")
xdotool("mousemove", "500", "400")
time.sleep(0.5)

# The window menu by keys, its item chosen by the pointer.
keys("alt+space")
menu = wait_for(lambda: [w for w in windows() if w[3] == "" and w[0][3] > 100], 10)
require(bool(menu), "Alt+Space opens the window menu")
left, top, width, height = menu[0][0]
click(left + 40, top + height - 12)  # its last item
require(wait_for(lambda: window("^О программе$"), 15), "О программе chosen by the pointer opens the About box")
keys("Return")
require(wait_for(lambda: not window("^О программе$"), 15), "its OK closes it")

# Where the X server shows the window's client area (Wine on a bare X server maps the
# client area alone): the design's places are relative to it.
def client_origin():
    geometry = xdotool("getwindowgeometry", window("^VELK - "))
    x, y = geometry.split("Position: ")[1].split(" ")[0].split(",")
    return int(x), int(y)


def click_design(x, y):
    ox, oy = client_origin()
    click(ox + x, oy + y)


RATING = [(176, 619), (336, 619), (496, 619), (656, 619), (816, 619)]  # the buttons 1..5
NEXT = (937, 696)  # "Enter - Переход"
journal = drive_c("users", user, "AppData", "Local", "VELK", "journal")
results = drive_c("velk-results")


def rating(item):
    return (item - 1) % 5 + 1


def answer(items, by_pointer=()):
    for item in items:
        if item in by_pointer:
            click_design(*RATING[rating(item) - 1])
            time.sleep(0.2)
            click_design(*NEXT)
            time.sleep(0.3)
        else:
            keys(str(rating(item)), "Return")


def journal_has(text):
    """Whether a journal of a test under way (a file of the journal folder) holds `text`."""
    try:
        return any(text in open(os.path.join(journal, f), "rb").read().decode("utf-8", "replace")
                   for f in os.listdir(journal))
    except OSError:
        return False


# The operator signs in; the subject gives a code and a name (Shift+B, d, f, y, j, d: the
# Russian layout's "Иванов", through the program's own typing where Wine keeps the
# X server's Latin layout); F1 after the instruction.
SUBJECT = "p e t r o v a Tab s 3 c r e t Return 4 2 Tab shift+b d f y j d Return".split()
keys(*SUBJECT)
time.sleep(1)
keys("F1")
require(wait_for(lambda: journal_has("\n"), 15), "the journal is kept from the first item")
windows_item1 = screen.grab(os.path.join(WORK, "item1.png"))
windows_origin = client_origin()
answer(range(1, 50), by_pointer=(5, 6, 7, 30))
keys(str(rating(50)))
require(wait_for(lambda: journal_has("\nR 50 "), 20),
        "49 items answered (four by the pointer), item 50 rated")
run.kill()  # as a power cut would
run.wait()
subprocess.run([WINESERVER, "-k"], env=wine_env)

# Taken up again after the restart.
run = subprocess.Popen([WINE, program], env=dict(wine_env, WINEDEBUG="trace+winmm"), stdout=trace,
                       stderr=trace, cwd=drive_c())
require(wait_for(lambda: window("^VELK - "), 60), "the main window again")
xdotool("mousemove", "500", "400")
time.sleep(0.5)
keys("alt+space")
require(wait_for(lambda: [w for w in windows() if w[3] == "" and w[0][3] > 100], 10),
        "the window menu again")
keys("Up", "Return")
require(wait_for(lambda: window("^О программе$"), 15), "О программе chosen by keys")
keys("Return")
time.sleep(0.5)
keys(*"p e t r o v a Tab s 3 c r e t Return".split())
require(wait_for(lambda: window("^Незавершённый тест$"), 15), "the unfinished test is offered")
keys("Return")  # "Продолжить"
require(wait_for(lambda: not window("^Незавершённый тест$"), 15), "and taken up")
time.sleep(0.5)
keys("Return")  # item 50, its rating latched
answer(range(51, 113), by_pointer=(80, 111))
table = os.path.join(results, "results.csv")
require(wait_for(lambda: os.path.exists(table) and len(open(table, "rb").read().splitlines()) == 2, 30),
        "a row in results.csv in C:\\velk-results")
screen.grab(os.path.join(WORK, "thanks.png"))
check(wait_for(lambda: b"SoundName=L\"ID_FINISH\"" in open(trace.name, "rb").read(), 10),
      "the finishing sound: PlaySoundA with the resource ID_FINISH")
check(wait_for(lambda: not os.listdir(journal), 15), "the journal goes once the row is in the table")
sent = wait_for(lambda: cluster.sql("SELECT subject_code || ' ' || subject_name FROM velk.test_result"), 30)
check(sent == "42 Иванов", "the record in the database, sent with verify-full (%s)" % sent)
# The program has put the pointer in the screen's corner, which on a bare X server is
# outside Wine's window: the keyboard's focus goes back to the window, as a desktop's
# window manager keeps it there.
main_x = window("^VELK - ")
require(wait_for(lambda: xdotool("windowfocus", main_x) is not None and xdotool("getwindowfocus") == main_x, 10),
        "the keyboard's focus back on the window")
keys("alt+F4")
ended = wait_for(lambda: run.poll() is not None, 20)
if not ended:
    screen.grab(os.path.join(WORK, "not-ended.png"))
check(ended and run.returncode == 0, "Alt+F4 ends the program, exit code 0")
check(b"wine: Unhandled" not in open(trace.name, "rb").read(), "no crash in any run of the program")
subprocess.run([WINESERVER, "-k"], env=wine_env)


def table_rows(path):
    text = open(path, "rb").read().decode("utf-8-sig")
    lines = text.replace("\r\n", "\n").rstrip("\n").split("\n")
    return lines[0].split(";"), [line.split(";") for line in lines[1:]]


# The Linux build, the same answers on the same X server, for its row and its looks.
linux_home = tempfile.mkdtemp(dir=WORK)
linux_env = dict(os.environ, HOME=linux_home, XDG_CONFIG_HOME=linux_home + "/config",
                 XDG_CONFIG_DIRS=linux_home + "/etc", XDG_STATE_HOME=linux_home + "/state",
                 XDG_DATA_HOME=linux_home + "/data", XDG_CACHE_HOME=linux_home + "/cache")
subprocess.run([LINUX_PROGRAM, "--set-operator", "petrova"], input=b"s3cret\n", env=linux_env,
               capture_output=True, check=True)
subprocess.run([LINUX_PROGRAM, "--results-dir", linux_home + "/results"], env=linux_env,
               capture_output=True, check=True)
linux = subprocess.Popen([LINUX_PROGRAM], env=linux_env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
require(wait_for(lambda: window("^VELK - "), 30), "the Linux build's window")
click(600, 600)
keys("alt+space", "Up", "Return")
require(wait_for(lambda: window("^О программе$"), 15), "the Linux build's About box")
keys("Return")
time.sleep(0.5)
keys(*SUBJECT)
time.sleep(1)
keys("F1")
time.sleep(1.5)
linux_item1 = screen.grab(os.path.join(WORK, "linux-item1.png"))
answer(range(1, 113))
linux_table = linux_home + "/results/results.csv"
require(wait_for(lambda: os.path.exists(linux_table) and len(table_rows(linux_table)[1]) == 1, 30),
        "the Linux build's row")
keys("alt+F4")
wait_for(lambda: linux.poll() is not None, 20)

header, rows = table_rows(table)
linux_header, linux_rows = table_rows(linux_table)
check(header == linux_header, "the same header")
apart = {"Окончание (дата и время)", "Начало теста", "Длительность, с", "Идентификатор теста",
         "Время ответов, с", "Прерван", "Продолжен (дата и время)", "Контроль строки"}
differ = [name for name, ours, theirs in zip(header, rows[0], linux_rows[0])
          if name not in apart and ours != theirs]
check(not differ, "the row equal cell for cell to the Linux build's, times aside (differ: %s)"
      % ", ".join(differ))
at = header.index("Прерван")
check(rows[0][at] == "1" and linux_rows[0][at] == "0", "the Windows row says it was interrupted")
check(rows[0][header.index("Фамилия И.О. обследуемого")] == "Иванов", "the name typed in Russian")


def pdf_text(folder, mode="-layout"):
    """The report's text; "-raw" in the order it was drawn, wherever it stands."""
    reports = [f for f in os.listdir(folder) if f.endswith(".pdf")]
    if len(reports) != 1:
        return ""
    return subprocess.run(["pdftotext", mode, os.path.join(folder, reports[0]), "-"],
                          capture_output=True).stdout.decode("utf-8", "replace")


report, linux_report = pdf_text(results), pdf_text(linux_home + "/results")
check("Иванов" in report and "Шкала" in report, "the PDF report, read on Linux")


def words(text):
    """The report's words, in order, less the lines of its times, of the test's identity
    and of the time spent answering, and the one that says the test was resumed (the Linux
    build's test went through at once). Not line by line: a paragraph may wrap at another
    word where the fonts' metrics differ by a hair."""
    text = re.sub(r"Тест был прерван и продолжен \S+ в \S+", "", text)
    return [word for line in text.splitlines()
            if line.strip() and not line.strip().startswith(
                ("Дата:", "Начало:", "Станция:", "Время ответов"))
            for word in line.split()]


check("Тест был прерван и продолжен" in report, "the report says the test was interrupted and resumed")
check(words(pdf_text(results, "-raw")) == words(pdf_text(linux_home + "/results", "-raw")),
      "the report's words as the Linux build's, times aside")


def sav_rows(folder):
    out = os.path.join(WORK, "sav-%d.csv" % abs(hash(folder)))
    done = subprocess.run(["pspp-convert", os.path.join(folder, "results.sav"), out], capture_output=True)
    return open(out, encoding="utf-8").read().splitlines() if done.returncode == 0 else []


sav, linux_sav = sav_rows(results), sav_rows(linux_home + "/results")
check(len(sav) == 2 and "Иванов" in sav[1], "results.sav read by PSPP")
check(len(sav) == 2 and len(linux_sav) == 2 and sav[0] == linux_sav[0], "its variables as the Linux build's")
shutil.rmtree(linux_home, ignore_errors=True)

# The first item's screen of both builds: the rating buttons, Next, the memos' boxes
# (top-left anchored) and the status bar (anchored to the client area's bottom) where the
# Linux build draws them, relative to each window's client area.
import layout_compare  # noqa: E402

client = [w for w in windows_at_item1 if w[3].startswith("VELK - ")][0][1]
height = client[3]
areas = {
    "the memos' boxes": (0, 0, 1024, 560),
    "the rating buttons and Next": (60, 560, 1024, 730),
}
for name, area in areas.items():
    total, missing = layout_compare.compare(linux_item1, (0, 0), windows_item1, windows_origin, area)
    check(total >= 6 and not missing, "%s where the Linux build has them (%d edges; missing %s)"
          % (name, total, missing[:4]))
total, missing = layout_compare.compare(
    linux_item1, (0, 768 - height), windows_item1, windows_origin, (0, height - 24, 1024, height))
check(total > 2 and not missing, "the status bar at the window's foot (%d edges; missing %s)"
      % (total, missing[:4]))

# The uninstaller takes the program and leaves what it made: results, settings, spool.
wine(drive_c("Program Files", "VELK-Q12", "uninstall.exe"), "/S")
subprocess.run([WINESERVER, "-w"], env=wine_env)
check(wait_for(lambda: not os.path.exists(program), 30)
      and not os.path.exists(drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "VELK-Q12.lnk")),
      "the uninstaller removes the program and its Start-menu entry")
check(os.path.exists(table) and os.path.exists(drive_c("users", user, "AppData", "Local", "VELK", "VELK-Q12.conf")),
      "and leaves the results and the settings")
finish()
