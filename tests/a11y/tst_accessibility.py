#!/usr/bin/python3
"""The program as a screen reader reads it: through AT-SPI, from outside the program.

usage: tst_accessibility.py PROGRAM [TREE_FILE]
Run under tests/with-servers.sh --x WxH --a11y (an X server, a session bus and the
AT-SPI bus). Starts PROGRAM with an operator of its own, drives it with real keys
(xdotool) and checks, screen by screen, the roles, names and states of the controls,
the events a reader hears at a rating, at Enter and at completion, and that the
password field never gives away its text. Writes the tree of one item screen to
TREE_FILE when given. Prints "N passed, M failed"; exits 1 on any failure.
"""
import os
import subprocess
import sys
import tempfile

import pyatspi

from checks import check, finish, wait_for

PROGRAM = sys.argv[1]
TREE_FILE = sys.argv[2] if len(sys.argv) > 2 else None
events = []


def on_event(e):
    try:
        data = e.any_data if isinstance(e.any_data, (str, int)) else ""
        events.append((e.type, e.source.getRoleName(), e.source.name or "", data, e.detail1))
    except Exception:  # the source may be gone already
        pass


# Every kind of event, so that the password checks below cover them all.
for kind in ("object", "window", "focus"):
    pyatspi.Registry.registerEventListener(on_event, kind)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "25"] + list(names), check=True)


def states(obj):
    if obj is None:
        return set()
    return {pyatspi.stateToString(s) for s in obj.getState().getStates()}


def walk(obj, depth=0):
    yield obj, depth
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def app_root():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "VELK-Q12 v.1.00":
            return a
    return None


def find(role, name=None, showing=True):
    root = app_root()
    if root is None:
        return None
    for obj, _ in walk(root):
        try:
            if obj.getRoleName() != role or (name is not None and obj.name != name):
                continue
            if showing and "showing" not in states(obj):
                continue
            return obj
        except Exception:
            continue
    return None


def text_of(obj):
    t = obj.queryText()
    return t.getText(0, t.characterCount)


def has_text_interface(obj):
    try:
        obj.queryText()
        return True
    except NotImplementedError:
        return False


def heard(kind, name=None, data=None, since=0):
    return [e for e in events[since:] if e[0].startswith(kind)
            and (name is None or e[2] == name) and (data is None or data in str(e[3]))]


def tree_text():
    lines = []
    for obj, depth in walk(app_root()):
        try:
            st = states(obj)
            if "showing" not in st:
                continue
            shown = sorted(st & {"checkable", "checked", "enabled", "focused", "read only",
                                 "editable", "multi line"})
            line = "%s%s \"%s\" [%s]" % ("  " * depth, obj.getRoleName(), obj.name,
                                            ", ".join(shown))
            if obj.description:
                line += " description \"%s\"" % obj.description
            if obj.getRoleName() == "text" and has_text_interface(obj):
                line += " text \"%s\"" % text_of(obj).strip()[:70]
            lines.append(line)
        except Exception:
            continue
    return "\n".join(lines)


def main():
    home = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_CONFIG_DIRS=home + "/etc")
    subprocess.run([PROGRAM, "--set-operator", "op"], input=b"s3cret\n", env=env,
                   check=True, stdout=subprocess.DEVNULL)
    program = subprocess.Popen([PROGRAM], env=env)
    try:
        run()
    finally:
        program.kill()
        program.wait()


def run():
    frame = wait_for(lambda: find("frame", "VELK - Анкета Тарлена"))
    check(frame is not None, "the main window is in the tree with its caption")
    check(find("push button", "F1 - Тест", showing=False) is None
          and find("status bar", showing=False) is None,
          "the covered test panel shows a reader nothing")
    subprocess.run(["xdotool", "mousemove", "600", "600"], check=True)

    # The About box through the window menu.
    # A popup is no child of the application: a reader meets its items as they take
    # the focus.
    since = len(events)
    keys("alt+space", "Up")
    check(wait_for(lambda: [e for e in events[since:] if e[1] == "menu item"
                            and e[2] == "О программе" and "focus" in e[0]]),
          "the window menu's item \"О программе\" takes the focus")
    keys("Up")
    check(wait_for(lambda: [e for e in events[since:] if e[1] == "menu item"
                            and e[2].startswith("Закрыть") and "focus" in e[0]]),
          "the window menu's item \"Закрыть\" takes the focus")
    keys("Down", "Return")
    ok = wait_for(lambda: find("push button", "OK"))
    check(ok is not None, "the About box's OK button")
    check(find("dialog", "О программе") is not None, "the About box as a dialog")
    about = find("label")
    lines = about.name.split("\n") if about is not None else []
    check(lines[:1] == ["VELK-Тарлен"] and "Version 6.01" in lines and "© VELK" in lines
          and lines[-2:] == ["WWW: www.velk.example", "E-Mail: info@velk.example"],
          "the About box's labels as one text, title first, contacts last (%r)" % lines)

    # The operator stage: the user name field first, then the password field.
    keys("Return")
    password = wait_for(lambda: find("password text", "Введите пароль"))
    check(password is not None, "the masked field is a password field named by its caption")
    check(find("text", "Введите имя пользователя") is not None, "the user name field by its caption")
    check(password is not None and not has_text_interface(password),
          "the password field offers no text")
    keys("Tab")
    wait_for(lambda: False, 0.3)
    since = len(events)
    keys("x", "y", "z")
    wait_for(lambda: False, 0.5)
    leaked = [e for e in events[since:] if any(c in str(e[3]) for c in "xyz")]
    check(not leaked, "typing into the password field sends no text (%s)" % leaked[:3])
    # A wrong password, then the right one: the field then turns into the name field,
    # and neither password may reach the bus on the way, nor come back by undo.
    keys("shift+Tab", "o", "p", "Tab", "BackSpace", "BackSpace", "BackSpace",
         "w", "r", "o", "n", "g", "Return")
    wait_for(lambda: False, 0.5)
    keys("s", "3", "c", "r", "e", "t", "Return")
    code = wait_for(lambda: find("text", "Введите код обследуемого"))
    check(code is not None, "the subject stage: the code field by its new caption")
    name = find("text", "Введите Фамилию И.О. обследуемого")
    check(name is not None and has_text_interface(name), "the name field is a plain field again")
    wait_for(lambda: False, 0.5)
    leaked = [e for e in events[since:]
              if any(p in str(e[2]) + str(e[3]) for p in ("s3c", "3cr", "cre", "ret", "wro", "ron",
                                                            "ong"))]
    check(not leaked, "no event carries a password typed (%s)" % leaked[:3])
    for field, caption, typed in ((code, "code", []), (name, "name", ["4", "2", "Tab"])):
        if typed:
            keys(*typed)
        for key in ("ctrl+z", "ctrl+z", "ctrl+y", "ctrl+shift+z"):
            keys(key)
            wait_for(lambda: False, 0.2)
            text = text_of(field) if field is not None else None
            check(text == "", "%s in the %s field brings nothing back (%r)" % (key, caption, text))
    keys("b", "d", "Return")
    check(wait_for(lambda: find("push button", "F1 - Тест")) is not None, "the F1 button")
    check(find("text", "Инструкция к заданию") is not None, "the instruction memo")

    # An item screen.
    keys("F1")
    one = wait_for(lambda: find("push button", "1 — Нет"))
    check(one is not None, "rating button 1 as \"1 — Нет\"")
    names = ["1 — Нет", "2 — Не знаю", "3 — Когда как", "4 — Пожалуй, согласен",
             "5 — Да, согласен"]
    buttons = [find("push button", n) for n in names]
    check(all(b is not None and "checked" not in states(b) for b in buttons),
          "five rating buttons, none checked")
    nxt = find("push button", "Enter - Переход")
    check(nxt is not None and "enabled" not in states(nxt), "Next as a disabled push button")
    memo = [o for o, _ in walk(app_root()) if o.getRoleName() == "text"
            and "showing" in states(o) and "multi line" in states(o)]
    check(any("read only" in states(m) for m in memo), "the memos are read-only text")
    variant = [m for m in memo if text_of(m).startswith("a. ")]
    check(len(variant) == 1, "the variant's text is readable")
    bar = find("status bar", "Строка состояния")
    check(bar is not None and bar.childCount == 3, "the status bar and its three panels")
    if TREE_FILE:
        open(TREE_FILE, "w").write(tree_text() + "\n")

    since = len(events)
    keys("4")
    check(wait_for(lambda: heard("object:state-changed:checked", names[3], since=since)),
          "rating 4: the button's checked state changes")
    check(wait_for(lambda: heard("", "Ответ: 4", since=since)
                   or heard("object:text-changed", data="Ответ: 4", since=since)),
          "rating 4: the status text \"Ответ: 4\" is announced")
    check("checked" in states(buttons[3]), "button 4 is checked")
    check("enabled" in states(nxt), "Next is enabled")

    since = len(events)
    keys("Return")
    check(wait_for(lambda: heard("object:text-changed:insert", data="b. ", since=since)),
          "Enter: the next variant's text is announced")
    # Items 2 to 8, then the move to statement 2.
    for _ in range(7):
        keys("1", "Return")
    wait_for(lambda: heard("object:text-changed:insert", data="a. ", since=since))
    check(wait_for(lambda: heard("object:property-change:accessible-name",
                                 data="2. ", since=since)
                   or [e for e in events[since:] if e[0].startswith("object:property-change")
                       and e[2].startswith("2. ")]),
          "a new statement is announced")

    since = len(events)
    rest = []
    for _ in range(9, 113):
        rest += ["2", "Return"]
    subprocess.run(["xdotool", "key", "--delay", "8"] + rest, check=True)
    check(wait_for(lambda: heard("object:text-changed:insert",
                                 data="Анкета заполнена. Спасибо за работу.", since=since), 20),
          "completion: the thank-you text is announced")


main()
finish()
