#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the layering of the sources,
# then builds and runs the whole test suite twice through the CMake presets: "dev"
# (warnings as errors) and "asan" (AddressSanitizer and UndefinedBehaviorSanitizer);
# then runs each fuzz target briefly (preset "fuzz", scripts/run-fuzzers.sh); then builds
# the Debian package and checks it (scripts/test-package.sh); last, builds the Windows
# platform layer with MinGW-w64 and runs its test under Wine (scripts/test-win32.sh); last,
# builds Qt for Windows once per machine (cached) and the whole program against it, and
# drives it under Wine (scripts/test-windows.sh).
# Needs no display: the tests start their own X and sound servers where they need them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here" || exit 1
scripts/install-packages.sh || exit 1
jobs=${JOBS:-$(nproc)} # JOBS=N ./test.sh builds and tests N at a time

echo "== formatting"
scripts/check-format.sh || exit 1

run_suite() { # preset
    echo "== $1: configure and build"
    cmake --preset "$1" >/dev/null || return 1
    cmake --build --preset "$1" -j "$jobs" || return 1
    echo "== $1: tests"
    ctest --preset "$1" -j "$jobs" >"build/$1/ctest.log" 2>&1
    local rc=$?
    cat "build/$1/ctest.log"
    return $rc
}

run_suite dev
plain=$?
run_suite asan
sanitized=$?

echo "== fuzz targets"
fuzzed=1
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" >build/fuzz-build.log 2>&1 \
    && scripts/run-fuzzers.sh "${FUZZ_SECONDS:-6}" && fuzzed=0
[ $fuzzed -eq 0 ] || tail -30 build/fuzz-build.log

echo "== package"
scripts/test-package.sh
packaged=$?

echo "== windows layer (MinGW-w64, Wine)"
scripts/test-win32.sh
win32=$?

echo "== windows program (Qt for Windows, Wine)"
scripts/test-windows.sh
windows=$?

[ $plain -eq 0 ] && [ $sanitized -eq 0 ] && [ $fuzzed -eq 0 ] && [ $packaged -eq 0 ] \
    && [ $win32 -eq 0 ] && [ $windows -eq 0 ]
