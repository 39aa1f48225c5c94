#!/usr/bin/env bash
# The Windows platform layer, built with MinGW-w64 and run under Wine:
#   1. the Win32 layer (platform/windows/Win32Calls) with the program's sounds as WAVE
#      resources and its test tst_win32.exe, cross-compiled (cmake/mingw-w64-x86_64.cmake);
#   2. tst_win32.exe run under wine64 on an X server of its own;
#   3. the Qt glue (compiled only in a real Windows build) checked for syntax with the
#      Windows compiler against the Qt headers at hand (Debian's, made for Linux).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=build/win32
cmake -S platform/windows -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build"

echo "-- tst_win32.exe under Wine"
export WINEPREFIX="$here/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64)
tests/with-servers.sh --x 1024x768 -- bash -c '
    "$0" wineboot --init >/dev/null 2>&1
    "$0" "$1" 2>/dev/null
    rc=$?
    wineserver -k 2>/dev/null || /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    exit $rc' "$wine" "$build/tst_win32.exe"

echo "-- tst_iconv.exe under Wine (the iconv calls the Windows ReadStat is built with)"
WINEDEBUG=-all "$wine" "$build/tst_iconv.exe" 2>/dev/null | tr -d '\r' | grep -v '^PASS'
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1

echo "-- the Qt glue: syntax with the Windows compiler"
qt=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
for f in platform/windows/WindowsSystemServices.cpp platform/windows/WindowsKeyCodes.cpp \
    platform/windows/WindowsWindowPlacement.cpp platform/windows/WindowsTerminal.cpp \
    platform/windows/WindowsFontWarmUp.cpp platform/windows/WindowsFileWriter.cpp \
    platform/windows/WindowsReadableFile.cpp platform/windows/WindowsFileChecks.cpp \
    platform/windows/WindowsJournalFile.cpp platform/windows/WindowsSocketWait.cpp platform/windows/WindowsStateFolder.cpp \
    platform/windows/WindowsProcessHardening.cpp platform/windows/WindowsTerminationRequest.cpp \
    platform/windows/WindowsScreenAwake.cpp platform/windows/WindowsOptionalLibraries.cpp \
    platform/windows/WindowsKeyboardGroups.cpp; do
    x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Werror \
        -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -I. \
        -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets" "$f"
    echo "$f: syntax checked"
done
echo "win32 checks passed"
