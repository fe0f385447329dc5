#!/usr/bin/env bash
# Wall time of one whole `korvalent-cli program` process against N simulated units, each a
# ztq71-sim process of its own whose replies come as late as a 57600-baud line would make
# them. The command line is pinned to one core; the simulated units run on the others, so
# the figure is the command line's own. Median of three runs.
#
#   scripts/cli-units.sh [--build DIR] [--core N] [--cli PATH]... UNITS...
#   scripts/cli-units.sh 1 64
# Several --cli compare builds against the same simulated units, one after the other.
set -euo pipefail

build=build
core=0
counts=()
clis=()
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    --cli) clis+=("$2"); shift 2 ;;
    *) counts+=("$1"); shift ;;
    esac
done
[ ${#counts[@]} -gt 0 ] || counts=(1 64)
[ ${#clis[@]} -gt 0 ] || clis=("$build/bin/korvalent-cli")
sim="$build/bin/ztq71-sim"
for cli in "${clis[@]}" "$sim"; do
    [ -x "$cli" ] || { echo "build $cli first" >&2; exit 2; }
done

cores=$(nproc)
others=$(seq 0 $((cores - 1)) | grep -vx "$core" | paste -sd, -)
[ -n "$others" ] || others=$core

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime" "$work/config"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"

max=0
for n in "${counts[@]}"; do [ "$n" -gt "$max" ] && max=$n; done
for i in $(seq 1 "$max"); do
    taskset -c "$others" "$sim" --link "$work/tty$i" --save-ms 0 --delay 100 --delay-ms 36 \
        --seed "$i" >"$work/sim$i.out" 2>&1 &
    pids+=($!)
done
for i in $(seq 1 "$max"); do
    for _ in $(seq 1 100); do [ -s "$work/sim$i.out" ] && break; sleep 0.05; done
done
"${clis[0]}" read -q -o "$work/set.qtr" -p "$work/tty1" >/dev/null

for cli in "${clis[@]}"; do
    [ ${#clis[@]} -eq 1 ] || echo "$cli"
    for n in "${counts[@]}"; do
        ports=()
        for i in $(seq 1 "$n"); do ports+=(-p "$work/tty$i"); done
        times=()
        for _ in 1 2 3; do
            start=$(date +%s%N)
            taskset -c "$core" "$cli" program -q "$work/set.qtr" "${ports[@]}" >/dev/null
            end=$(date +%s%N)
            times+=($(((end - start) / 1000000)))
        done
        median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
        echo "$n units: ${median} ms (runs: ${times[*]})"
    done
done
