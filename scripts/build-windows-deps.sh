#!/usr/bin/env bash
# Builds what the Windows program is built against, once per machine: Qt (qtbase, from
# Debian's own source package, Debian's patches applied), libsodium and libxlsxwriter
# (with Debian's zlib for MinGW), cross-compiled with MinGW-w64, and the headers of the
# other libraries the program opens at run time (libpq, ReadStat: not built yet). The
# result is kept in a cache folder named after the sources' versions and the configure
# line, always at the same absolute path (Qt's CMake files name it), so that a second
# run takes seconds. Prints the folder (the prefix to build against) on its last line.
#
# The source packages come through a private apt configuration whose deb-src entries
# are made from the machine's own apt sources; no archive is named here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -eq 0 ]; then base=/var/cache/velk-q12-windows; else base=${XDG_CACHE_HOME:-$HOME/.cache}/velk-q12-windows; fi
base=${VELK_WINDOWS_CACHE:-$base}
jobs=${JOBS:-$(nproc)}
mkdir -p "$base"

qt_configure=(-release -opensource -confirm-license -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-zstd
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-feature-printsupport -no-feature-tabletevent
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-pcre -qt-harfbuzz -qt-doubleconversion)
sodium_configure=(--host=x86_64-w64-mingw32 --disable-shared --enable-static)
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
sodium_version=$(dpkg-query -W -f='${source:Version}' libsodium-dev)
xlsx_version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$qt_version" "$sodium_version" "$xlsx_version" "$compiler" "${qt_configure[*]}" \
    "${sodium_configure[*]}" "$(cat "$here/cmake/mingw-w64-x86_64.cmake")" | sha256sum | cut -c1-16)
prefix="$base/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

echo "-- building Qt $qt_version and libsodium $sodium_version for Windows into $prefix" >&2
work="$base/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/lists/partial" "$work/src"
trap 'rm -rf "$work"' EXIT
# deb-src entries from the binary archives this machine uses.
mkdir -p "$work/parts"
: >"$work/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/parts/$(basename "$f")"
done
[ -f /etc/apt/sources.list ] && sed -nE 's/^deb( .*)$/deb-src\1/p' /etc/apt/sources.list >"$work/sources.list"
apt=(apt-get -q -o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts="$work/parts"
    -o Dir::State::Lists="$work/lists" -o APT::Sandbox::User=root)
"${apt[@]}" update >&2
cd "$work/src"
"${apt[@]}" source --download-only "qt6-base=$qt_version" "libsodium=$sodium_version" \
    "libxlsxwriter=$xlsx_version" >&2
dpkg-source -x qt6-base_*.dsc qtbase >&2
dpkg-source -x libsodium_*.dsc sodium >&2
dpkg-source -x libxlsxwriter_*.dsc xlsxwriter >&2

mkdir -p "$work/qt"
(cd "$work/qt" && "$work/src/qtbase/configure" -prefix "$prefix" "${qt_configure[@]}" -- \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/qt-configure.log" 2>&1) \
    || { tail -40 "$work/qt-configure.log" >&2; exit 1; }
cmake --build "$work/qt" --parallel "$jobs" >"$work/qt-build.log" 2>&1 \
    || { grep -B2 -A8 'error' "$work/qt-build.log" | head -60 >&2; exit 1; }
cmake --install "$work/qt" >/dev/null

(cd "$work/src/sodium" && autoreconf -fi >/dev/null 2>&1 \
    && ./configure --prefix="$prefix" "${sodium_configure[@]}" CC=x86_64-w64-mingw32-gcc-posix \
        >"$work/sodium.log" 2>&1 && make -j "$jobs" >>"$work/sodium.log" 2>&1 \
    && make install >>"$work/sodium.log" 2>&1) || { tail -40 "$work/sodium.log" >&2; exit 1; }

# libxlsxwriter, a DLL the program opens for the .xlsx exports, with zlib's beside it.
cmake -S "$work/src/xlsxwriter" -B "$work/xlsxwriter" -G Ninja -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/xlsxwriter.log" 2>&1 \
    && cmake --build "$work/xlsxwriter" >>"$work/xlsxwriter.log" 2>&1 \
    && cmake --install "$work/xlsxwriter" >>"$work/xlsxwriter.log" 2>&1 \
    || { tail -40 "$work/xlsxwriter.log" >&2; exit 1; }
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$prefix/bin/"

# The libraries the program opens when a feature first needs them that are not built
# for Windows yet (the database, the .sav export): their headers, the same on every
# system, so that the program is built; it says there that they cannot be loaded.
cp /usr/include/postgresql/libpq-fe.h /usr/include/postgresql/postgres_ext.h \
    /usr/include/postgresql/pg_config_ext.h /usr/include/readstat.h "$prefix/include/"
touch "$prefix/.complete"
# Builds of other versions are of no more use.
find "$base" -mindepth 1 -maxdepth 1 -type d -name '????????????????' ! -name "$key" \
    -exec rm -rf {} +
echo "$prefix"
