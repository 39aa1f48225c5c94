"""The tally of the accessibility scripts: each check passes or prints why it failed."""
import sys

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
