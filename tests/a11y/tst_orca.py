#!/usr/bin/python3
"""What a blind subject hears: the real screen reader (Orca) over a short test.

usage: tst_orca.py PROGRAM [TRANSCRIPT_FILE]
Run under tests/with-servers.sh --x WxH --a11y --pulse (an X server, the session and
AT-SPI buses, a sound server whose null sink takes the speech). Starts Orca with
preferences of its own (speech through speech-dispatcher and espeak-ng, no braille)
and a debug file, starts PROGRAM with an operator of its own, drives it with real
keys (xdotool) and checks, step by step, what Orca spoke: the About box, the user name
field, a rejected password, the subject stage, the instruction (when it appears, and
line by line with the review keys), the statement and variant of item 1, the status bar
with no hidden default button, the rating after a digit, the next variant after Return,
the thank-you text; and that no password typed is ever spoken. Writes what Orca spoke at
each step to TRANSCRIPT_FILE when given. Prints "N passed, M failed"; exits 1 on any failure.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, finish

PROGRAM = sys.argv[1]
TRANSCRIPT = sys.argv[2] if len(sys.argv) > 2 else None
transcript = []
# An utterance may span lines: the debug file continues a record on lines indented
# past its time stamp.
RECORD = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ", re.M)
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(\[?\{.*)?$", re.S)


class Orca:
    """A screen reader of the test's own; what it spoke is read from its debug file."""

    def __init__(self, work, run=1):
        self.log = os.path.join(work, "orca-debug-%d.out" % run)
        prefs = os.path.join(work, "orca")
        os.makedirs(prefs, exist_ok=True)
        # Orca's own start-up: the debug file opened line-buffered, so that every
        # utterance is in it as soon as it is spoken. Orca refuses to start while any
        # process of this user named orca runs, on whatever display and bus (the
        # desktop's own reader, another run of this test), and names itself so: this
        # one, with a bus, a speech server and preferences of its own, starts whatever
        # else runs and keeps its interpreter's name, so that no other reader waits for
        # it or replaces it.
        launcher = (
            "import builtins, runpy, sys\n"
            "plain = builtins.open\n"
            "def opened(name, mode='r', *a, **k):\n"
            "    if name == %r and 'w' in mode:\n"
            "        return plain(name, mode, 1, encoding='utf-8')\n"
            "    return plain(name, mode, *a, **k)\n"
            "builtins.open = opened\n"
            "sys.argv = ['orca'] + sys.argv[1:]\n"
            "script = runpy.run_path('/usr/bin/orca', run_name='orca_of_the_test')\n"
            "script['main'].__globals__['otherOrcas'] = lambda: []\n"
            "script['main'].__globals__['setProcessName'] = lambda name: False\n"
            "sys.exit(script['main']())\n" % self.log)
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", "-c", launcher, "--debug", "--debug-file", self.log,
             "-u", prefs, "--disable", "braille", "--disable", "braille-monitor",
             "--disable", "main-window", "--disable", "splash-window"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.read = 0

    def utterances(self):
        """Everything spoken since the last call."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(self.read)
                text = f.read()
        except FileNotFoundError:
            return []
        # Whole records only: up to the start of the last one, which may go on.
        starts = [m.start() for m in RECORD.finditer(text)]
        if len(starts) < 2:
            return []
        end = starts[-1]
        self.read += len(text[:end].encode("utf-8"))
        spoken = []
        for a, b in zip(starts, starts[1:]):
            record = text[a:b].rstrip("\n")
            record = re.sub(r"\n {18}", "\n", record[RECORD.match(record).end():])
            m = SPOKEN.match(record)
            if m:
                spoken.append(m.group(1))
        return spoken

    def stop(self):
        """Ends the reader as a user's session would (SIGTERM), so that it takes its
        keyboard listeners away from the accessibility bus before it goes; killed only
        when it does not end."""
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


orca = None
heard = []  # everything spoken, in order


def listen(until, timeout=15.0, settle=0.6):
    """Collects speech until `until(spoken)` holds for the speech of this step, then
    until nothing more is spoken for `settle` seconds. Returns this step's speech."""
    spoken = []
    end = time.time() + timeout
    done_at = None
    while time.time() < end:
        new = orca.utterances()
        spoken += new
        heard.extend(new)
        if new:
            done_at = None
        if until(spoken):
            done_at = done_at or time.time()
            if time.time() - done_at >= settle:
                break
        time.sleep(0.05)
    return spoken


def said(*parts):
    """A condition: every part was spoken, in some utterance of the step."""
    return lambda spoken: all(any(p in u for u in spoken) for p in parts)


def step(what, key_names, *parts, timeout=15.0):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(key_names), check=True)
    spoken = listen(said(*parts), timeout)
    transcript.append("## %s (%s)\n%s\n" % (what, " ".join(key_names),
                                            "\n".join("  " + s for s in spoken)))
    for p in parts:
        check(any(p in u for u in spoken), "%s: Orca speaks %r (spoke %r)" % (what, p, spoken))
    return spoken


def review_up_to(text, presses=4):
    """The reader's review a line up at a time, over lines of blanks, to `text`."""
    for _ in range(presses):
        subprocess.run(["xdotool", "key", "KP_Home"], check=True)
        spoken = listen(lambda s: bool(s), 15.0)
        transcript.append("## review: the line above (KP_Home)\n%s\n"
                          % "\n".join("  " + s for s in spoken))
        if any(text in u for u in spoken):
            check(True, "review: the line above: Orca speaks %r" % text)
            return
        if not all(u.strip() in ("", "white space", "blank") for u in spoken):
            break
    check(False, "review: the line above: Orca speaks %r (spoke %r)" % (text, spoken))


def stop_speech_dispatcher():
    """Ends the speech server the reader started in the test's runtime folder."""
    pid_file = os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/nonexistent"),
                            "speech-dispatcher", "pid", "speech-dispatcher.pid")
    try:
        pid = int(open(pid_file).read().split()[0])
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError, IndexError):
        return
    end = time.time() + 10
    while time.time() < end and os.path.exists("/proc/%d" % pid):
        time.sleep(0.05)


def main():
    global orca
    work = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=work + "/config", XDG_CONFIG_DIRS=work + "/etc")
    subprocess.run([PROGRAM, "--set-operator", "op"], input=b"pw-123\n", env=env, check=True,
                   stdout=subprocess.DEVNULL)
    # Another reader of this user's, as a desktop's own would run beside the test: a
    # process named orca, which this test's reader starts beside.
    os.makedirs(os.path.join(work, "other"))
    os.symlink(shutil.which("sleep"), os.path.join(work, "other", "orca"))
    other_reader = subprocess.Popen([os.path.join(work, "other", "orca"), "600"])
    orca = Orca(work)
    program = None
    try:
        ready = listen(said("Screen reader on"), 60, settle=0.5)
        check(any("Screen reader on" in u for u in ready), "Orca starts and speaks")
        program = subprocess.Popen([PROGRAM], env=env)
        run()
    finally:
        if program:
            program.kill()
            program.wait()
        orca.stop()
        other_reader.kill()
        other_reader.wait()
        stop_speech_dispatcher()
        if TRANSCRIPT:
            open(TRANSCRIPT, "w").write("\n".join(transcript))
            for n in (1, 2):
                log = os.path.join(work, "orca-debug-%d.out" % n)
                if os.path.exists(log):
                    shutil.copy(log, "%s.orca-debug-%d" % (TRANSCRIPT, n))
        shutil.rmtree(work, ignore_errors=True)


def run():
    spoken = listen(said("VELK - Анкета Тарлена"), 20)
    transcript.append("## start\n%s\n" % "\n".join("  " + s for s in spoken))
    check(any("VELK - Анкета Тарлена" in u for u in spoken), "start: the window is announced")
    check(any("Alt+Пробел" in u for u in spoken), "start: how to open the About box is told")
    subprocess.run(["xdotool", "mousemove", "600", "600"], check=True)

    step("About box", ["alt+space", "Up", "Return"], "VELK-Тарлен", "Version 6.01",
         "Contact points are:")
    step("About OK", ["Return"], "Введите имя пользователя")
    step("wrong password", ["o", "p", "Tab", "w", "r", "o", "n", "g", "Return"],
         "Неверное имя пользователя или пароль")
    step("right password", ["p", "w", "minus", "1", "2", "3", "Return"],
         "Введите код обследуемого")
    step("subject's name", ["4", "2", "Tab"], "Введите Фамилию И.О. обследуемого")
    # The desktop has a Latin layout alone: the program types the name in Russian, and
    # the reader echoes the letters the field receives.
    spoken = step("instruction", ["b", "d", "Return"], "Вaшему вниманию", "F1")
    keys = [u.strip().lower() for u in spoken]
    check("и" in keys and "в" in keys and "b" not in keys and "d" not in keys,
          "the name's keys are echoed as the letters typed (%r)" % spoken[:4])
    step("instruction by Tab", ["Tab"], "F1 - Тест")
    # The instruction by the reader's review keys, line by line from the button up.
    step("review: this line", ["KP_Up"], "F1 - Тест")
    # The memo's last lines are blanks: the line above reads as white space until the
    # last line of text.
    review_up_to("у Вас нет вопросов")
    review_up_to("Старайтесь отвечать быстро")
    step("instruction by Tab", ["Tab"], "Утверждение")
    step("item 1", ["F1"], "1. В своем поведении", "a. ", "1-й ответ из 112")
    spoken = step("title and status bar", ["Insert+KP_Enter", "Insert+KP_Enter"],
                  "1-й ответ из 112")
    check(not any("Default button" in u for u in spoken),
          "no default button is reported, the F1 button being hidden (%r)" % spoken)
    spoken = step("Return before a rating", ["Return"], "Для выбора ответа используйте клавиши")
    told = [u for u in spoken if "Для выбора ответа" in u]
    check(len(told) == 1, "the hint is spoken once for one press (%r)" % told)
    step("rating", ["2"], "2 — Не знаю")
    step("item 2", ["Return"], "b. ", "2-й ответ из 112")
    rest = []
    for _ in range(2, 113):  # items 2 to 112, the last one's keys sent as a step
        rest += ["3", "Return"]
    # Items 2 to 111 with the reader stopped: it would take seconds for each key
    # with its debug output, where a subject takes a second for an item. It starts
    # again for the last one.
    global orca
    orca.stop()
    subprocess.run(["xdotool", "key", "--delay", "15"] + rest[:-2], check=True)
    orca = Orca(os.path.dirname(orca.log), 2)
    listen(said("Screen reader on"), 60, settle=1.0)
    # The keys sent while no reader ran are not what is tested here: where the bus lost
    # one of them as the reader went (the window then shows the item before the last),
    # that item is answered again first, and said so.
    subprocess.run(["xdotool", "key", "--delay", "60", "3", "Return"], check=True)
    spoken = listen(lambda s: any("112-й ответ из 112" in u or "Анкета заполнена" in u
                                  for u in s), 15.0)
    if any("112-й ответ из 112" in u for u in spoken):
        print("note: a key sent while the reader was stopped did not arrive; item 112 "
              "is answered now", flush=True)
        step("completion", ["3", "Return"], "Анкета заполнена. Спасибо за работу.")
    else:
        transcript.append("## completion (3 Return)\n%s\n" % "\n".join("  " + u for u in spoken))
        check(any("Анкета заполнена. Спасибо за работу." in u for u in spoken),
              "completion: Orca speaks 'Анкета заполнена. Спасибо за работу.' (spoke %r)"
              % spoken)
    leaked = [u for u in heard if "pw-" in u or "123" in u or "wrong" in u]
    check(not leaked, "no password typed is ever spoken (%r)" % leaked[:3])


main()
finish()
