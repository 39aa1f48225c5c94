#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the layering of the sources,
# then builds and runs the whole test suite twice through the CMake presets: "dev"
# (warnings as errors) and "asan" (AddressSanitizer and UndefinedBehaviorSanitizer);
# last, builds the Debian package and checks it (scripts/test-package.sh).
# Needs no display: the tests start their own X and sound servers where they need them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here" || exit 1
scripts/install-packages.sh || exit 1
jobs=$(nproc)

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

echo "== package"
scripts/test-package.sh
packaged=$?

[ $plain -eq 0 ] && [ $sanitized -eq 0 ] && [ $packaged -eq 0 ]
