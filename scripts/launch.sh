#!/usr/bin/env bash
# Starts the built program; see ./run.
#
# With no unit attached (no USB or ACM serial adapter) the simulated unit ztq71-sim is
# started first on a pseudo-terminal and the program is connected to it whatever its
# settings say, so live values show at once. KV_NO_SIM=1 starts the program alone;
# KV_SIM=1 uses the simulated unit even with an adapter plugged in.
# Without a display the program runs under Xvfb; a screenshot is saved and its path printed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${KV_BUILD_DIR:-build}
APP=$BUILD/bin/korvalent
SIM=$BUILD/bin/ztq71-sim
ARGS=("$@")

unit_attached() {
    compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null
}

sim_pid=""
xvfb_pid=""
app_pid=""
rundir=""
cleanup() {
    # A polite kill: the program closes its window and saves its settings.
    if [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; then
        wait "$app_pid" 2>/dev/null || true
    fi
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$rundir" ] && rm -rf "$rundir"
    return 0
}
trap cleanup EXIT

if [ "${KV_NO_SIM:-0}" != 1 ] && { [ "${KV_SIM:-0}" = 1 ] || ! unit_attached; }; then
    rundir=$(mktemp -d "${TMPDIR:-/tmp}/korvalent-sim.XXXXXX")
    link="$rundir/ztq71"
    config="${XDG_CONFIG_HOME:-$HOME/.config}/Korvalent"
    mkdir -p "$config"
    # The simulated unit keeps what was programmed into it between runs.
    "$SIM" --link "$link" --memory "$config/ztq71-sim-memory" >"$rundir/sim.log" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
        [ -e "$link" ] && break
        sleep 0.1
    done
    if [ ! -e "$link" ]; then
        echo "ztq71-sim did not start:" >&2
        cat "$rundir/sim.log" >&2
        exit 1
    fi
    echo "Simulated unit ztq71-sim on $link (every COM number leads to it for this run)" >&2
    ARGS+=(--com "all=$link")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    shot=${KV_SCREENSHOT:-$PWD/$BUILD/korvalent-screenshot.png}
    # Xvfb picks a free display number itself and reports it once it is ready.
    displayfile=$(mktemp "${TMPDIR:-/tmp}/korvalent-display.XXXXXX")
    Xvfb -displayfd 3 -screen 0 1600x1000x24 3>"$displayfile" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    display=$(tr -d '[:space:]' <"$displayfile")
    rm -f "$displayfile"
    if [ -z "$display" ]; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$display"
    "$APP" "${ARGS[@]}" &
    app_pid=$!
    sleep "${KV_SCREENSHOT_DELAY:-4}"
    import -window root "$shot"
    echo "No display: ran under Xvfb; screenshot saved to $shot"
    exit 0
fi

"$APP" "${ARGS[@]}" &
app_pid=$!
wait "$app_pid" || status=$?
app_pid=""
exit "${status:-0}"
