#!/usr/bin/env bash
# Runs a command with servers of its own, stopped afterwards:
#   --x WxH   an Xvfb server of that size on a free display (DISPLAY is set)
#   --wm      a window manager (openbox) on that server
#   --a11y    a D-Bus session bus with the accessibility (AT-SPI) bus on it
#   --pulse   a PulseAudio server with one null sink, in a runtime directory of its
#             own (PULSE_SERVER is set; VELK_PULSE_MONITOR names the sink's monitor)
#   --scale F the toolkit's scaling (QT_SCALE_FACTOR=F), as a desktop at 125 % sets it
#   --reset   the Xvfb server resets when its last client leaves (Xvfb's own default, as
#             an X server without a display manager's connection does)
# usage: with-servers.sh [--x WxH [--wm] [--reset]] [--a11y] [--pulse] [--scale F] -- command...
set -euo pipefail
size=""
pulse=0
wm=0
a11y=0
noreset=-noreset
while [ $# -gt 0 ]; do
    case "$1" in
    --x) size=$2; shift 2 ;;
    --pulse) pulse=1; shift ;;
    --wm) wm=1; shift ;;
    --a11y) a11y=1; shift ;;
    --scale) export QT_SCALE_FACTOR=$2; shift 2 ;;
    --reset) noreset=""; shift ;;
    --) shift; break ;;
    *) echo "with-servers.sh: unknown option $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER

if [ -n "$size" ]; then
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp $noreset >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    display=""
    for _ in $(seq 100); do
        display=$(head -n1 <&3 2>/dev/null || true)
        [ -n "$display" ] && break
        sleep 0.05
    done
    [ -n "$display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$display"
    export QT_QPA_PLATFORM=xcb
    if [ "$wm" = 1 ]; then
        openbox --sm-disable >"$work/wm.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 200); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
            || { echo "openbox did not start:" >&2; cat "$work/wm.log" >&2; exit 1; }
    fi
fi

if [ "$a11y" = 1 ]; then
    dbus-daemon --session --fork --nopidfile --print-address=5 --print-pid=6 \
        5>"$work/bus.address" 6>"$work/bus.pid" 2>"$work/bus.log"
    pids+=("$(cat "$work/bus.pid")")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.05
    done
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi

if [ "$pulse" = 1 ]; then
    mkdir -p "$work/pulse"
    export HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$work/pulse.log" \
        --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
        --load="module-null-sink sink_name=velk_null rate=22050" >"$work/pulse.out" 2>&1 &
    pids+=($!)
    export PULSE_SERVER="unix:$work/pulse/native"
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.05
    done
    pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start:" >&2; cat "$work"/pulse.* >&2; exit 1; }
    export VELK_PULSE_MONITOR=velk_null.monitor
fi

"$@"
