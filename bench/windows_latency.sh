#!/usr/bin/env bash
# The Windows program against the toolkit's floor built for Windows (floor_window.exe),
# both under the same Wine on an X server of its own with a sound server, measured from
# outside as bench/key_latency.py measures the Linux program: start to first frame,
# peak memory at start, key to repaint and CPU per key, alternating between the two.
# usage: bench/windows_latency.sh [ROUNDS [STARTS]]   (after scripts/build-windows.sh
# with BUILD_TESTING=ON, which builds the floor)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
rounds=${1:-5}
starts=${2:-15}
build=build/windows
[ -x "$build/VELK-Q12/VELKTarlen.exe" ] && [ -f "$build/bench/floor_window.exe" ] || {
    echo "build the Windows program first: BUILD_TESTING=ON scripts/build-windows.sh" >&2
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's folder as installed, with the floor beside it (it loads the same Qt).
cp -r "$build/VELK-Q12" "$work/app"
cp "$build/bench/floor_window.exe" "$work/app/"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
tests/with-servers.sh --x 1024x768 --pulse -- dbus-run-session -- bash -c '
    set -u
    wine=$1 app=$2 rounds=$3 starts=$4
    "$wine" wineboot --init >/dev/null 2>&1
    # The server stays between starts, as a system'"'"'s services do: a start is the
    # program'"'"'s, not Wine'"'"'s.
    wineserver -p 2>/dev/null || /usr/lib/wine/wineserver64 -p
    VELK_BENCH_RUNNER=$wine /usr/bin/python3 bench/key_latency.py \
        "$app/VELKTarlen.exe" "$app/floor_window.exe" "$rounds" "$starts"
    rc=$?
    wineserver -k 2>/dev/null || /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    exit $rc
' _ "$wine" "$work/app" "$rounds" "$starts" 2>&1 | grep -v "^dbus-daemon"
