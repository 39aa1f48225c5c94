#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian, the
# desktop entry and AppStream data, the manual page, and the installed program run
# from a scratch root (--version and --help without a display; its window under Xvfb).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
deb=$(./package.sh | tail -n 1)
echo "package: $deb"
# The README's install line names the package that is built, so that it can be copied: its
# pattern matches that package alone.
grep -q '^sudo apt install ./build/release/velk-q12_\*\.deb' README.md \
    || { echo "README has no line 'sudo apt install ./build/release/velk-q12_*.deb'" >&2; exit 1; }
named=$(ls build/release/velk-q12_*.deb)
[ "$named" = "$deb" ] || { echo "the README's pattern names $named, the package is $deb" >&2; exit 1; }
dpkg -c "$deb" | awk '{print $6}' | grep -v '/$'

echo "-- lintian"
lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --tag-display-limit 0 --fail-on error,warning "$deb" >/dev/null 2>&1

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
app=example.velk.VelkQ12

echo "-- version, desktop entry and AppStream data"
# Every build a version of its own, above the program's own: it installs over an older one.
version=$(dpkg-deb -f "$deb" Version)
[[ "$version" =~ ^1\.00\+[0-9]+$ ]] || { echo "the package's version $version is not 1.00+BUILD" >&2; exit 1; }
dpkg --compare-versions "$version" gt 1.00 && dpkg --compare-versions "$version" gt 1.00+0 \
    || { echo "the package's version $version does not upgrade 1.00" >&2; exit 1; }
# The libraries opened at their first need are not in the program's header: the package
# must name them itself.
for library in libpq5 libxlsxwriter4 libreadstat1; do
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -q "^ *$library\b" \
        || { echo "the package does not depend on $library" >&2; exit 1; }
done
for entry in "$app" "$app.Results"; do
    hints=$(desktop-file-validate "$root/usr/share/applications/$entry.desktop")
    [ -z "$hints" ] || { echo "desktop entry $entry: $hints" >&2; exit 1; }
done
grep -qx 'Exec=VELKTarlen --results' "$root/usr/share/applications/$app.Results.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"
grep -qx 'StartupWMClass=VELK-Q12 v.1.00' "$root/usr/share/applications/$app.desktop"
for size in 32 48 64 128 256; do
    test -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
done
test -s "$root/usr/share/icons/hicolor/scalable/apps/$app.svg"
# The database's schema for the administrator, as the program prints it.
cmp -s "$root/usr/share/velk-q12/schema.sql" \
    <(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/VELKTarlen" --print-database-schema) \
    || { echo "the installed schema.sql is not the program's" >&2; exit 1; }
cmp -s "$root/usr/share/velk-q12/schema-upgrade.sql" \
    <(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/VELKTarlen" --print-database-upgrade) \
    || { echo "the installed schema-upgrade.sql is not the program's" >&2; exit 1; }
# Every picture the installed README shows is installed beside it.
doc="$root/usr/share/doc/velk-q12"
for picture in $(grep -o '](docs/[^)]*)' "$doc/README.md" | sed 's/^](//; s/)$//'); do
    test -s "$doc/$picture" || { echo "README shows $picture, which is not installed" >&2; exit 1; }
done

echo "-- manual page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/VELKTarlen.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man page warnings: $warnings" >&2; exit 1; }
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/VELKTarlen.1.gz" | grep -q -- '--set-operator'
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/ru/man1/VELKTarlen.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "Russian man page warnings: $warnings" >&2; exit 1; }
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/ru/man1/VELKTarlen.1.gz" | grep -q 'ПАРАМЕТРЫ'

echo "-- the installed program"
program="$root/usr/bin/VELKTarlen"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version | grep -qx 'VELK-Q12 v.1.00'
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | grep -q -- '--results-dir DIR'
env -u DISPLAY -u WAYLAND_DISPLAY LANG=ru_RU.UTF-8 "$program" --help | grep -q '^Использование: VELKTarlen'
tests/with-servers.sh --x 1024x768 -- scripts/check-installed-window.sh "$program"

echo "-- the testing station"
desktop-file-validate "$root/usr/share/xsessions/velk-q12-station.desktop"
test -s "$root/usr/share/doc/velk-q12/examples/90-velk-q12-station.conf"
tests/with-servers.sh --x 1024x768 --reset -- /usr/bin/python3 scripts/check-station.py "$root"
echo "package checks passed"
