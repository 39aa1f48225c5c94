#!/usr/bin/env bash
# Starts PROGRAM on the X server of $DISPLAY, with settings folders of its own, checks
# that its window appears with the program's WM_CLASS and icon, and that Esc ends it
# with exit code 0.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/etc" "$program" &
pid=$!
window=""
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^VELK - ' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { echo "no window appeared" >&2; kill "$pid"; exit 1; }
xprop -id "$window" WM_CLASS | grep -q '"VELKTarlen", "VELK-Q12 v.1.00"'
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)'
xdotool mousemove 600 600
xdotool key Escape
code=0
wait "$pid" || code=$?
[ "$code" -eq 0 ] || { echo "exit code $code" >&2; exit 1; }
echo "window: WM_CLASS and icon as expected; Esc ended the program with exit code 0"
