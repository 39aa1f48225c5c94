#!/usr/bin/python3
"""The results window as a screen reader reads it: through AT-SPI, from outside the program.

usage: tst_results_accessibility.py PROGRAM RESULTS_WRITER
Run under tests/with-servers.sh --x WxH --a11y. Writes a few tests into a folder of its
own (RESULTS_WRITER), opens PROGRAM --results on it and checks, with real keys, that the
list is a table whose lines are read as their cells under the columns' headers, that a
line reached by the keyboard is told as its cells, and that every action has a key.
Prints "N passed, M failed"; exits 1 on any failure.
"""
import os
import subprocess
import sys
import tempfile

import pyatspi

from checks import check, finish, wait_for

PROGRAM, WRITER = sys.argv[1], sys.argv[2]
events = []


def on_focus(e):
    try:
        events.append((e.source.getRoleName(), e.source.name or ""))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "25"] + list(names), check=True)


def walk(obj):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(role, name=None):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "VELK-Q12 v.1.00":
            continue
        for obj in walk(app):
            try:
                if obj.getRoleName() == role and (name is None or obj.name == name):
                    return obj
            except Exception:
                continue
    return None


def main():
    home = tempfile.mkdtemp()
    folder = os.path.join(home, "results")
    os.mkdir(folder)
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_CONFIG_DIRS=home + "/etc",
               XDG_STATE_HOME=home + "/state")
    subprocess.run([WRITER, folder, "A", "3"], env=env, check=True)
    program = subprocess.Popen([PROGRAM, "--results", folder], env=env)
    try:
        table = wait_for(lambda: find("table"), 20)
        check(table is not None, "the list is a table")
        if table is None:
            return
        t = table.queryTable()
        check(t.nRows == 3, "the table has a line per test (%d)" % t.nRows)
        headers = [t.getColumnDescription(c) for c in range(t.nColumns)]
        check(headers[:3] == ["Дата и время", "Код", "Фамилия И.О."],
              "the columns are named by their headers: %s" % headers)
        code = headers.index("Код") if "Код" in headers else 1
        cells = [t.getAccessibleAt(r, code).name for r in range(t.nRows)]
        check(sorted(cells) == ["A-1", "A-2", "A-3"], "each line's code cell reads %s" % cells)
        line = [t.getAccessibleAt(0, c).name for c in range(t.nColumns)]
        check(all(line[:3]) and all(line[4:]), "a line reads as its cells: %s" % line)

        # The search field has the keyboard; typing filters, Return goes to the list's first
        # line, which the reader is told of cell by cell as the keyboard moves.
        search = find("text", "Поиск:")
        check(search is not None and "focused" in
              {pyatspi.stateToString(s) for s in search.getState().getStates()},
              "the search field, named by its label, has the keyboard at start")
        keys("A", "minus", "2", "Return")
        check(wait_for(lambda: t.nRows == 1), "the search leaves one line")
        check(wait_for(lambda: [e for e in events if e[0] == "table cell"]),
              "Return in the search field puts the reader on the list's line: %s" % events[-3:])
        keys("Right")
        check(wait_for(lambda: [e for e in events if e[0] == "table cell" and e[1] == "A-2"]),
              "moving along the line reads its cells: %s" % events[-3:])

        # Every action a button with a key.
        for name in ("С&равнить тесты кода", "О&бзор", "&Экспорт…", "&Удалить данные кода…",
                     "&Журнал удалений", "&Открыть отчёт", "&Закрыть"):
            shown = name.replace("&", "")
            button = find("push button", shown)
            check(button is not None, "the button %s is there" % shown)
            if button is not None:
                action = button.queryAction()
                binding = action.getKeyBinding(0) if action.nActions else ""
                check(binding != "", "the button %s has a key (%s)" % (shown, binding))
    finally:
        program.kill()
        program.wait()


main()
finish()
