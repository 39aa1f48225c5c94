#!/usr/bin/env bash
# The Windows program, cross-compiled with MinGW-w64 against Qt and the libraries for
# Windows (scripts/build-windows-deps.sh, cached per machine), and what a Windows user
# gets of it:
#   build/windows/VELK-Q12/                the folder the program runs from: VELKTarlen.exe,
#                                          VELKTarlen.com (its console face), the Qt
#                                          libraries, plugins and Russian texts, the optional
#                                          libraries (libpq with OpenSSL, libxlsxwriter,
#                                          ReadStat), the compiler's runtime;
#   build/windows/VELK-Q12-1.00-setup.exe  the installer (NSIS);
#   build/windows/VELK-Q12-1.00-portable.zip  the same folder, to run without installing.
# With BUILD_TESTING=ON in the environment the program's portable tests are built too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
prefix=$(scripts/build-windows-deps.sh | tail -n 1)
build=build/windows
# The version as the program shows it (1.00), from the project's (CMakeLists.txt).
version=$(sed -n 's/^project(VELKQ12 VERSION \([0-9]*\)\.\([0-9]*\).*/\1 \2/p' CMakeLists.txt |
    { read -r major minor; printf '%d.%02d' "$major" "$minor"; })
# A build made against another prefix (an older cache) keeps its Qt's paths: made anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "Qt6_DIR:PATH=$prefix/lib/cmake/Qt6" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DVELK_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DBUILD_TESTING="${BUILD_TESTING:-OFF}" \
    -DCMAKE_BUILD_TYPE=Release -DVELK_WERROR=ON >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"

dist="$build/VELK-Q12"
rm -rf "$dist"
mkdir -p "$dist/platforms" "$dist/styles" "$dist/translations"
cp "$build/app/VELKTarlen.exe" "$build/app/VELKTarlen.com" "$prefix"/bin/Qt6{Core,Gui,Widgets,PrintSupport}.dll \
    "$prefix"/bin/{libxlsxwriter,zlib1,libpq,libssl-3-x64,libcrypto-3-x64,libreadstat-1}.dll "$dist/"
cp "$prefix/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$prefix"/plugins/styles/*.dll "$dist/styles/"
# The system's printers (where Qt keeps them in a plugin of their own).
if compgen -G "$prefix/plugins/printsupport/*.dll" >/dev/null; then
    mkdir -p "$dist/printsupport"
    cp "$prefix"/plugins/printsupport/*.dll "$dist/printsupport/"
fi
for f in libstdc++-6.dll libgcc_s_seh-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$f)" "$dist/"
done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$dist/"
# Qt's own texts in Russian (the file dialog, standard buttons): the same for every system.
cp /usr/share/qt6/translations/qtbase_ru.qm "$dist/translations/"
printf '[Paths]\r\nPrefix=.\r\nPlugins=.\r\nTranslations=translations\r\n' >"$dist/qt.conf"
x86_64-w64-mingw32-strip "$dist"/*.exe "$dist"/VELKTarlen.com
echo "-- $dist: $(du -sh "$dist" | cut -f1)"

# The uninstaller's list of what was installed, files first, then their folders, deepest first.
files="$build/uninstall-files.nsh"
(cd "$dist" && find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' \
    -e 's|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' \
        -e 's|.*|    RMDir "$INSTDIR\\&"|') >"$files"
setup="$build/VELK-Q12-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DDIST="$here/$dist" -DFILES="$here/$files" -DOUT="$here/$setup" \
    -DICON="$here/assets/icons/VELKTarlen.ico" packaging/windows/VELK-Q12.nsi
echo "-- $setup: $(du -h "$setup" | cut -f1)"
zip="$build/VELK-Q12-$version-portable.zip"
rm -f "$zip"
(cd "$build" && cmake -E tar cf "$(basename "$zip")" --format=zip VELK-Q12)
echo "-- $zip: $(du -h "$zip" | cut -f1)"
