#!/usr/bin/env bash
# Makes docs/report.png: the report of a sample record (the worked example), as the
# program renders it, turned into a picture by pdftoppm. Needs the dev build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/tests/results_writer" "$work" "А-17" 1
"$build/app/VELKTarlen" --report "$work/results.csv" --out "$work/report.pdf"
pdftoppm -png -r 80 -singlefile "$work/report.pdf" "$here/docs/report"
echo "docs/report.png written"
