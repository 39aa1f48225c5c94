#!/usr/bin/env bash
# Installs what is missing, builds the release build and makes the Debian package
# build/release/velk-q12_<version>_<arch>.deb, then the Windows installer and portable zip
# (build/windows/VELK-Q12-1.00-setup.exe, -portable.zip; scripts/build-windows.sh). Install
# the Debian package with:
#   sudo apt install ./build/release/velk-q12_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
scripts/install-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release
(cd build/release && rm -f velk-q12_*.deb && cpack -G DEB >/dev/null)
scripts/build-windows.sh | tail -n 2
ls build/release/velk-q12_*.deb # the last line: the package (scripts/test-package.sh reads it)
