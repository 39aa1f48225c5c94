#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: once
# with warnings as errors, once with AddressSanitizer and UndefinedBehaviorSanitizer.
# Needs no display: the tests start their own X and sound servers where they need them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-packages.sh" || exit 1
jobs=$(nproc)

run_suite() { # name, extra cmake arguments...
    local build="$here/build/$1"
    shift
    echo "== $(basename "$build"): configure and build"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELK_WERROR=ON "$@" >/dev/null || return 1
    cmake --build "$build" -j "$jobs" || return 1
    echo "== $(basename "$build"): tests"
    (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600) >"$build/ctest.log" 2>&1
    local rc=$?
    cat "$build/ctest.log"
    return $rc
}

run_suite test
plain=$?
run_suite asan -DVELK_SANITIZE=ON
sanitized=$?

[ $plain -eq 0 ] && [ $sanitized -eq 0 ]
