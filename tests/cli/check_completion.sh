#!/usr/bin/env bash
# The bash completion of korvalent-cli as bash runs it: what a Tab offers after each part
# of a command line.
#
#   check_completion.sh COMPLETION_SCRIPT
set -uo pipefail

script=$(realpath "$1")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sets"
touch "$work/sets/run.csv" "$work/sets/race.qtr" "$work/sets/road.qtr" "$work/sets/notes.txt" "$work/sets/race.json"
cd "$work" || exit 1

# shellcheck source=/dev/null
source "$script"
complete -p korvalent-cli >/dev/null || {
    echo "FAIL: $script registers no completion for korvalent-cli" >&2
    exit 1
}

# offers "WORDS..." [expect|lacks] WORD...: completes the command line WORDS (the last
# one being completed) and checks what is offered.
check() {
    local line=$1 mode=$2
    shift 2
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _korvalent_cli korvalent-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local word offered=" ${COMPREPLY[*]} "
    for word in "$@"; do
        if [[ $mode == expect && $offered != *" $word "* ]]; then
            echo "FAIL: '$line' does not offer '$word' (offers:$offered)" >&2
            failures=$((failures + 1))
        elif [[ $mode == lacks && $offered == *" $word "* ]]; then
            echo "FAIL: '$line' offers '$word' (offers:$offered)" >&2
            failures=$((failures + 1))
        fi
    done
}

check "korvalent-cli " expect info read program verify diff export import help
check "korvalent-cli pro" expect program
check "korvalent-cli pro" lacks read
check "korvalent-cli --ti" expect --timeout
check "korvalent-cli -" expect -p --port --com -o --output --format -q --quiet --version
check "korvalent-cli export x.qtr --format " expect json csv
check "korvalent-cli -p " expect COM1 COM31
check "korvalent-cli -p COM1 " expect program verify
check "korvalent-cli --port 3 --timeout 30 program sets/" expect sets/race.qtr sets/road.qtr
check "korvalent-cli --port 3 --timeout 30 program sets/" lacks sets/notes.txt sets/race.json
check "korvalent-cli verify sets/ro" expect sets/road.qtr
check "korvalent-cli import sets/" expect sets/race.json
check "korvalent-cli import sets/" lacks sets/race.qtr
check "korvalent-cli diff u" expect unit
check "korvalent-cli diff unit sets/r" expect sets/race.qtr
check "korvalent-cli read -o sets/n" expect sets/notes.txt
check "korvalent-cli -p sets/" expect sets/race.qtr
check "korvalent-cli " expect log cells
check "korvalent-cli -" expect --duration --set --filter --min-throttle --min-rpm
check "korvalent-cli cells sets/" expect sets/run.csv
check "korvalent-cli cells sets/" lacks sets/race.qtr
check "korvalent-cli cells sets/run.csv --set sets/" expect sets/race.qtr
check "korvalent-cli cells sets/run.csv --format " expect tsv json
check "korvalent-cli cells sets/run.csv --format " lacks csv
check "korvalent-cli cells sets/run.csv --filter thr" expect throttle_pct
check "korvalent-cli -p COM1 --duration 60 " expect log
check "korvalent-cli -p COM1 log -o sets/r" expect sets/run.csv

if ((failures)); then
    echo "$failures completion checks failed" >&2
    exit 1
fi
echo "completion checks passed"
