#!/usr/bin/env bash
# Builds what the Windows program is built against, once per machine: Qt (qtbase, from
# Debian's own source package, Debian's patches applied), libsodium, and the libraries the
# program opens when a feature first needs them: libxlsxwriter (with Debian's zlib for
# MinGW), libpq with OpenSSL 3, ReadStat (with the iconv calls it makes over Windows' code
# pages, platform/windows/iconv), all cross-compiled with MinGW-w64. The result is kept in a cache folder named after the sources' versions and the configure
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
    -no-feature-tabletevent
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-pcre -qt-harfbuzz -qt-doubleconversion)
sodium_configure=(--host=x86_64-w64-mingw32 --disable-shared --enable-static)
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
sodium_version=$(dpkg-query -W -f='${source:Version}' libsodium-dev)
xlsx_version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
ssl_version=$(dpkg-query -W -f='${source:Version}' libssl-dev)
pq_source=$(dpkg-query -W -f='${source:Package}' libpq-dev)
pq_version=$(dpkg-query -W -f='${source:Version}' libpq-dev)
readstat_version=$(dpkg-query -W -f='${source:Version}' libreadstat-dev)
ssl_configure=(mingw64 shared no-tests --cross-compile-prefix=x86_64-w64-mingw32- --libdir=lib
    CC=gcc-posix)
pq_configure=(--host=x86_64-w64-mingw32 --with-ssl=openssl --without-readline --without-icu
    --without-zlib --without-llvm CC=x86_64-w64-mingw32-gcc-posix)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$qt_version" "$sodium_version" "$xlsx_version" "$ssl_version" "$pq_version" \
    "$readstat_version" "$compiler" "${qt_configure[*]}" "${sodium_configure[*]}" \
    "${ssl_configure[*]}" "${pq_configure[*]}" "$(cat "$here/cmake/mingw-w64-x86_64.cmake")" \
    "$(cat "$here"/platform/windows/iconv/iconv.[ch])" | sha256sum | cut -c1-16)
prefix="$base/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

echo "-- building Qt $qt_version and the libraries for Windows into $prefix" >&2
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
# The host's own version of each source; where the archive has moved on (a security
# update replaces the last one), its newest version: what is built is written down in
# VERSIONS in the prefix.
fetch() { # package version folder
    "${apt[@]}" source --download-only "$1=$2" >&2 || "${apt[@]}" source --download-only "$1" >&2
    dpkg-source -x "$(ls -t "$1"_*.dsc | head -n 1)" "$3" >&2
    echo "$1 $(sed -n 's/^Version: //p' "$(ls -t "$1"_*.dsc | head -n 1)")" >>"$work/VERSIONS"
}
fetch qt6-base "$qt_version" qtbase
fetch libsodium "$sodium_version" sodium
fetch libxlsxwriter "$xlsx_version" xlsxwriter
fetch openssl "$ssl_version" openssl
fetch "$pq_source" "$pq_version" postgresql
fetch readstat "$readstat_version" readstat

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

# OpenSSL 3 and libpq with it: the database's TLS.
(cd "$work/src/openssl" && ./Configure "${ssl_configure[@]}" --prefix="$prefix" >"$work/ssl.log" 2>&1 \
    && make -j "$jobs" build_sw >>"$work/ssl.log" 2>&1 && make install_sw >>"$work/ssl.log" 2>&1) \
    || { tail -40 "$work/ssl.log" >&2; exit 1; }
(cd "$work/src/postgresql" && ./configure --prefix="$prefix" "${pq_configure[@]}" \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" >"$work/pq.log" 2>&1 \
    && make -C src/interfaces/libpq -j "$jobs" >>"$work/pq.log" 2>&1 \
    && make -C src/interfaces/libpq install >>"$work/pq.log" 2>&1 \
    && cp src/include/postgres_ext.h src/include/pg_config_ext.h "$prefix/include/") \
    || { tail -40 "$work/pq.log" >&2; exit 1; }

# ReadStat, for the .sav export: its objects and the iconv calls over Windows' code
# pages linked into one DLL under the name libtool would give it (libtool itself builds
# no DLL over a static library).
mkdir -p "$work/iconv/include" "$work/iconv/lib"
cp "$here/platform/windows/iconv/iconv.h" "$work/iconv/include/"
x86_64-w64-mingw32-gcc-posix -O2 -Wall -c "$here/platform/windows/iconv/iconv.c" -o "$work/iconv/iconv.o"
x86_64-w64-mingw32-ar rcs "$work/iconv/lib/libiconv.a" "$work/iconv/iconv.o"
(cd "$work/src/readstat" && autoreconf -fi >"$work/readstat.log" 2>&1 \
    && ./configure --host=x86_64-w64-mingw32 --prefix="$prefix" --enable-static --disable-shared \
        CC=x86_64-w64-mingw32-gcc-posix CPPFLAGS="-I$work/iconv/include" \
        LIBS="-L$work/iconv/lib -liconv" >>"$work/readstat.log" 2>&1 \
    && make -j "$jobs" libreadstat.la >>"$work/readstat.log" 2>&1 \
    && x86_64-w64-mingw32-gcc-posix -shared -s -o "$prefix/bin/libreadstat-1.dll" \
        -Wl,--whole-archive .libs/libreadstat.a -Wl,--no-whole-archive "$work/iconv/iconv.o" \
        -lz -lm -Wl,--out-implib,"$prefix/lib/libreadstat.dll.a" >>"$work/readstat.log" 2>&1) \
    || { tail -40 "$work/readstat.log" >&2; exit 1; }
cp "$work/src/readstat/src/readstat.h" "$prefix/include/"
cp "$work/VERSIONS" "$prefix/VERSIONS"
touch "$prefix/.complete"
# Builds of other versions are of no more use.
find "$base" -mindepth 1 -maxdepth 1 -type d -name '????????????????' ! -name "$key" \
    -exec rm -rf {} +
echo "$prefix"
