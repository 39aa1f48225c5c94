#!/usr/bin/env bash
# The whole program built for Windows and run under Wine:
#   1. scripts/build-windows.sh: Qt and the libraries for Windows (cached per machine),
#      the program cross-compiled with MinGW-w64, its folder, the installer and the
#      portable zip;
#   2. under wine64 on an X server of its own: the command line (--version, the help in
#      English and in Russian, a Cyrillic argument, the settings written, libpq with
#      OpenSSL, tables exported to .xlsx and .sav), the window menu by Alt+Space and the
#      About box;
#   3. tests/windows/whole_program.py: the installer run silently into a fresh Wine
#      prefix and a whole test driven by real X events, compared with the Linux build
#      (build/dev, made here if missing) on the same X server, then the uninstaller.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
BUILD_TESTING=ON scripts/build-windows.sh
build=build/windows
dist="$build/VELK-Q12"
prefix=$(scripts/build-windows-deps.sh | tail -n 1)
x86_64-w64-mingw32-g++-posix -O2 -static -municode tests/windows/window_list.cpp \
    -o "$build/window_list.exe"
linux_program=build/dev/app/VELKTarlen
if [ ! -x "$linux_program" ]; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target VELKTarlen >/dev/null
fi

# The executable's version, as Explorer shows it (its VERSIONINFO, in UTF-16).
texts=$(strings -el "$dist/VELKTarlen.exe")
for text in ProductName VELK-Q12 ProductVersion 1.00; do
    grep -qx -- "$text" <<<"$texts" \
        || { echo "windows check failed: the version resource lacks $text"; exit 1; }
done
echo "version resource: PASS"

export WINEPREFIX="$here/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64)
tests/with-servers.sh --x 1024x768 -- bash -c '
    set -u
    wine=$1 exe=$2
    fail() { echo "windows check failed: $*"; wineserver -k 2>/dev/null; exit 1; }
    "$wine" wineboot --init >/dev/null 2>&1
    # Waits up to $1 seconds for the command after it to succeed.
    waitFor() {
        local end=$((SECONDS + $1)); shift
        until "$@"; do [ $SECONDS -lt $end ] || return 1; sleep 0.2; done
    }
    out=$(LANG=C.UTF-8 "$wine" "$exe" --version 2>/dev/null | tr -d "\r")
    [ "$out" = $'"'"'\xEF\xBB\xBFVELK-Q12 v.1.00'"'"' ] || fail "--version gave: $out"
    LANG=C.UTF-8 "$wine" "$exe" --help 2>/dev/null | grep -q -- "--results-dir DIR" \
        || fail "--help"
    LANG=ru_RU.UTF-8 "$wine" "$exe" --help 2>/dev/null | grep -q "Использование: VELKTarlen" \
        || fail "--help in Russian"
    echo "command line: PASS"
    # libpq, under its Windows name, with OpenSSL beside it: it resolves the connection
    # and tries the server (none listens here).
    out=$(LANG=C.UTF-8 HOME=$(mktemp -d) "$wine" "$exe" --database "dbname=velk" 2>&1 | tr -d "\r")
    case "$out" in *"did not accept the connection"*) ;; *) fail "libpq for Windows: $out" ;; esac
    echo "libpq loaded: PASS"
    # The settings are written where Windows keeps them (the local application data).
    settings=$(mktemp -d)
    HOME=$settings "$wine" "$exe" --results-dir "C:\\velk-results" >/dev/null 2>&1 \
        || fail "--results-dir C:\\velk-results"
    HOME=$settings "$wine" "$exe" --show-settings 2>/dev/null | tr -d "\r" \
        | grep -q "^Results/Directory: C:/velk-results$" || fail "the results folder kept"
    HOME=$settings "$wine" "$exe" --results-dir "" >/dev/null 2>&1 || fail "--results-dir \"\""
    echo "settings written: PASS"
    # A Cyrillic argument on a system whose 8-bit code page has no Cyrillic (C.UTF-8:
    # Windows-1252): taken from the wide command line.
    HOME=$settings LANG=C.UTF-8 "$wine" "$exe" --station-name "Кабинет 3" >/dev/null 2>&1 \
        || fail "--station-name in Cyrillic"
    HOME=$settings "$wine" "$exe" --show-settings 2>/dev/null | tr -d "\r" \
        | grep -q "^Database/Station: Кабинет 3$" || fail "the Cyrillic argument kept as typed"
    echo "Cyrillic arguments: PASS"
    # The help names the Windows places of the settings.
    LANG=C.UTF-8 "$wine" "$exe" --help 2>/dev/null | tr -d "\r" \
        | grep -qF "(C:\ProgramData\VELK\VELK-Q12.conf)" || fail "--help names C:\ProgramData"
    echo "settings places in --help: PASS"
    # A settings file in a folder every account may write (its access list, as Wine makes
    # it from the mode bits) is refused.
    open=$(mktemp -d)
    chmod 0777 "$open"
    printf "[Results]\r\nDirectory=C:/velk-results\r\n" >"$open/VELK-Q12.conf"
    out=$(LANG=C.UTF-8 "$wine" "$exe" --config "Z:$open/VELK-Q12.conf" --show-settings 2>&1 | tr -d "\r")
    case "$out" in *"is not protected"*) ;; *) fail "a settings folder others may write: $out" ;; esac
    chmod 0755 "$open"
    LANG=C.UTF-8 "$wine" "$exe" --config "Z:$open/VELK-Q12.conf" --show-settings >/dev/null 2>&1 \
        || fail "the same file in a folder only its owner may write"
    echo "settings that others may change refused: PASS"
    # A results table exported to a workbook through the Windows libxlsxwriter.
    scratch=$(mktemp -d)
    cp tests/fuzz/corpus/results_table/results.csv "$scratch/results.csv"
    LANG=C.UTF-8 "$wine" "$exe" --export "$scratch/results.csv" --out "$scratch/results.xlsx" \
        >/dev/null 2>&1 || fail "--export to .xlsx"
    unzip -p "$scratch/results.xlsx" xl/worksheets/sheet1.xml | grep -q "A-17" \
        || fail "the workbook holds the table"
    echo ".xlsx export: PASS"
    # The same table as an SPSS file through the Windows ReadStat (its text conversions
    # over the code pages of Windows), read by PSPP on this side.
    LANG=C.UTF-8 "$wine" "$exe" --export "$scratch/results.csv" --out "$scratch/results.sav" \
        >/dev/null 2>&1 || fail "--export to .sav"
    pspp-convert "$scratch/results.sav" "$scratch/back.csv" >/dev/null 2>&1 \
        && grep -q "A-17" "$scratch/back.csv" || fail "PSPP reads the .sav made on Windows"
    echo ".sav export: PASS"

    export HOME=$(mktemp -d)
    "$wine" "$exe" >/dev/null 2>&1 &
    window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
    shown() { [ -n "$(window "$1")" ]; }
    gone() { [ -z "$(window "$1")" ]; }
    waitFor 60 shown "^VELK - " || fail "the main window"
    main=$(window "^VELK - ")
    xdotool mousemove 500 400
    xdotool windowfocus "$main" 2>/dev/null || true
    sleep 0.5
    # The window menu by keys: its last item, "О программе", opens the About box.
    xdotool key alt+space
    sleep 1
    xdotool key Up Return
    waitFor 15 shown "^О программе$" || fail "the About box by the window menu"
    echo "window menu by keys, About box: PASS"
    xdotool key Return
    waitFor 15 gone "^О программе$" || fail "the About box closes on OK"
    echo "About box OK: PASS"
    wineserver -k 2>/dev/null || /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    ' _ "$wine" "$dist/VELKTarlen.exe"

echo "-- the program's own tests that need nothing of Linux, under Wine"
units="$build/unit-tests"
rm -rf "$units"
mkdir -p "$units"
cp -r "$dist"/. "$units/"
cp "$prefix/bin/Qt6Test.dll" "$build"/tests/tst_*.exe "$units/"
failed=0
for t in "$units"/tst_*.exe; do
    name=$(basename "$t" .exe)
    # Qt Test's own output goes to a file: its standard output does not reach a pipe there.
    # On an X server of its own, with the windows platform: the fonts' test asks the
    # system's font mapping, which only that platform uses.
    tests/with-servers.sh --x 1024x768 -- bash -c '"$0" "$1" -o "$2" >/dev/null 2>&1; rc=$?
        /usr/lib/wine/wineserver -k 2>/dev/null; exit $rc' "$wine" "$t" "Z:$here/$units/$name.txt,txt"
    rc=$?
    totals=$(tr -d '\r' <"$units/$name.txt" 2>/dev/null | grep '^Totals' || echo "no result")
    echo "$name: $totals"
    if [ $rc -ne 0 ]; then
        tr -d '\r' <"$units/$name.txt" | grep -A4 '^FAIL' | head -40
        failed=1
    fi
done
/usr/lib/wine/wineserver -k 2>/dev/null || true
[ $failed -eq 0 ] || { echo "windows unit tests failed"; exit 1; }

echo "-- the whole program from its installer (tests/windows/whole_program.py)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tests/with-servers.sh --x 1024x768 -- /usr/bin/python3 tests/windows/whole_program.py \
    "$build/VELK-Q12-1.00-setup.exe" "$build/window_list.exe" "$linux_program" "$work/run" \
    || { mkdir -p "$build/whole-program" && cp "$work"/run/*.png "$work"/run/*.log "$build/whole-program/" 2>/dev/null; \
         echo "(screenshots and logs kept in $build/whole-program)"; exit 1; }
echo "windows program checks passed"
