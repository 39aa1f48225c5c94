#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-packages.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target VELKTarlen
exec "$build/app/VELKTarlen"
