"""The tally of the accessibility scripts: each check passes or prints why it failed; and
the wait for a condition while the AT-SPI events are handled."""
import sys
import time

from gi.repository import GLib

CTX = GLib.MainContext.default()


def pump():
    """Handles the AT-SPI events that have come."""
    while CTX.pending():
        CTX.iteration(False)


def wait_for(predicate, timeout=10.0):
    """The predicate's first true value within the timeout, the events handled meanwhile;
    None when it stays false."""
    end = time.time() + timeout
    while time.time() < end:
        pump()
        result = predicate()
        if result:
            return result
        time.sleep(0.02)
    return None

passed = failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL: " + what, flush=True)


def finish():
    """Prints "N passed, M failed" and exits 1 on any failure."""
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)
