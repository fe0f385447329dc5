#!/usr/bin/env bash
# Idle CPU of the window while it monitors: the built korvalent under Xvfb, connected to
# ztq71-sim (its engine sweeping), left alone on one page. Prints the share of one core
# the program used (utime + stime from /proc/<pid>/stat) over each run, then the median.
#
#   scripts/idle-cpu.sh [--page misc|advance] [--seconds N] [--runs N] [--record]
#
# --record measures the same while the window records a datalog (into the run's own
# folder); the difference to a run without it is what recording costs.
# KV_BUILD_DIR picks the build folder (default build). Needs Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${KV_BUILD_DIR:-build}
APP=$BUILD/bin/korvalent
SIM=$BUILD/bin/ztq71-sim
page=misc
seconds=60
runs=3
settle=5
record=0
while [ $# -gt 0 ]; do
    case "$1" in
    --page) page=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --record) record=1; shift ;;
    -h | --help) sed -n 2,8p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "idle-cpu.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
for n in "$seconds" "$runs"; do
    case "$n" in
    '' | *[!0-9]* | 0) echo "idle-cpu.sh: --seconds and --runs take a whole number above 0" >&2; exit 2 ;;
    esac
done
case "$page" in
misc) pageIndex=0 ;;
advance) pageIndex=2 ;;
*) echo "idle-cpu.sh: --page is misc or advance" >&2; exit 2 ;;
esac
for f in "$APP" "$SIM"; do
    [ -x "$f" ] || { echo "idle-cpu.sh: $f is not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "idle-cpu.sh: Xvfb is not installed" >&2; exit 1; }
ticks_per_second=$(getconf CLK_TCK)

rundir=""
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        if kill "$p" 2>/dev/null; then
            wait "$p" 2>/dev/null || true
        fi
    done
    pids=()
    [ -n "$rundir" ] && rm -rf "$rundir"
    rundir=""
    return 0
}
trap cleanup EXIT

# utime + stime of a process, in clock ticks (the fields after the command's parentheses).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}

one_run() {
    trap cleanup EXIT
    rundir=$(mktemp -d "${TMPDIR:-/tmp}/korvalent-idle.XXXXXX")
    export XDG_CONFIG_HOME="$rundir/config"
    mkdir -p "$XDG_CONFIG_HOME/Korvalent"
    printf '[FORM_HLAV]\nPageControl1->ActivePageIndex=%s\nLogFolder=%s\n' "$pageIndex" \
        "$rundir/logs" >"$XDG_CONFIG_HOME/Korvalent/Korvalent_v80ini"
    local extra=()
    [ "$record" = 1 ] && extra=(--record)
    "$SIM" --link "$rundir/ztq71" >"$rundir/sim.log" 2>&1 &
    pids+=($!)
    local displayfile="$rundir/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 3>"$displayfile" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -e "$rundir/ztq71" ] && [ -s "$displayfile" ] && break
        sleep 0.1
    done
    [ -e "$rundir/ztq71" ] || { echo "ztq71-sim did not start" >&2; cat "$rundir/sim.log" >&2; exit 1; }
    [ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
    # Its own temporary folder: the loader's port-lending socket of another running
    # Korvalent (or of a second measurement) stays out of the way.
    TMPDIR="$rundir" DISPLAY=":$(tr -d '[:space:]' <"$displayfile")" "$APP" --com "all=$rundir/ztq71" "${extra[@]}" \
        >"$rundir/app.log" 2>&1 &
    local app=$!
    pids+=("$app")
    # Start-up, connection and the first monitor replies are not idle work.
    sleep "$settle"
    kill -0 "$app" 2>/dev/null || { echo "korvalent ended early" >&2; cat "$rundir/app.log" >&2; exit 1; }
    local before after
    before=$(cpu_ticks "$app")
    sleep "$seconds"
    after=$(cpu_ticks "$app")
    if [ "$record" = 1 ] && ! grep -qs '^[0-9]' "$rundir"/logs/*.csv; then
        echo "idle-cpu.sh: nothing was recorded" >&2
        exit 1
    fi
    cleanup
    # Per cent of one core, two decimals.
    echo $(((after - before) * 10000 / (ticks_per_second * seconds)))
}

results=()
for i in $(seq "$runs"); do
    r=$(one_run)
    results+=("$r")
    printf 'run %d: %d.%02d %% of a core\n' "$i" $((r / 100)) $((r % 100))
done
median=$(printf '%s\n' "${results[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
printf 'page %s, %d s per run, median of %d: %d.%02d %% of a core\n' \
    "$page" "$seconds" "$runs" $((median / 100)) $((median % 100))
