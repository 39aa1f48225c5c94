#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
scripts/install-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/app/VELKTarlen "$@"
