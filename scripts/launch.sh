#!/usr/bin/env bash
# Starts the built program; see ./run.
set -euo pipefail
cd "$(dirname "$0")/.."
APP=build/bin/korvalent
ARGS=("$@")

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    shot=${KV_SCREENSHOT:-$PWD/build/korvalent-screenshot.png}
    Xvfb :97 -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true' EXIT
    export DISPLAY=:97
    sleep 1
    "$APP" "${ARGS[@]}" &
    app=$!
    sleep "${KV_SCREENSHOT_DELAY:-4}"
    import -window root "$shot"
    echo "No display: ran under Xvfb; screenshot saved to $shot"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    exit 0
fi
exec "$APP" "${ARGS[@]}"
