#!/usr/bin/env bash
# Renders small Markdown chapters with kv-md2pdf and checks, page by page, that text which
# belongs together was not cut apart by a page end. Each fixture in tests/data/md2pdf is
# filled so that, laid out without the keeping rules, the two marked pieces fall on
# consecutive pages:
#   box-after-paragraph  a caution box at the top of a page, its paragraph on the one before
#   first-line           a paragraph's first line alone at the bottom of a page
#   last-line            a paragraph's last line alone at the top of a page
#   chapter-end          a chapter's last sentence alone on its last page
#
#   check_page_breaks.sh KV_MD2PDF FIXTURE_DIR
set -euo pipefail

md2pdf=$1
fixtures=$2
command -v pdftotext >/dev/null || {
    echo "FAIL: pdftotext is missing (scripts/deps.sh installs it)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# The body text of page $2 of PDF $1: the area between the running header and the footer
# (A4 at 72 dpi), a little inside it, so a line that the page only shows cut off at its
# edge does not count for it.
body_of_page() {
    pdftotext -enc UTF-8 -f "$2" -l "$2" -x 0 -y 66 -W 595 -H 704 "$1" -
}
# The pages of PDF $1 whose body holds $2, one per line.
pages_with() {
    local pages
    pages=$(pdfinfo "$1" | sed -n 's/^Pages: *//p')
    for ((p = 1; p <= pages; p++)); do
        if body_of_page "$1" "$p" | grep -qF "$2"; then
            echo "$p"
        fi
    done
}
# Fixture $1: the pieces marked $2 and $3 stand together on one page.
together() {
    local pdf="$work/$1.pdf"
    "$md2pdf" --output "$pdf" --title "Page breaks" "$fixtures/$1.md" >/dev/null
    local first second
    first=$(pages_with "$pdf" "$2")
    second=$(pages_with "$pdf" "$3")
    if [ -z "$first" ] || [ -z "$second" ]; then
        echo "FAIL: $1: '$2' on page(s) '${first//$'\n'/ }', '$3' on '${second//$'\n'/ }'" >&2
        failures=$((failures + 1))
    elif [ "$first" != "$second" ]; then
        echo "FAIL: $1: '$2' on page ${first//$'\n'/ and }, '$3' on page ${second//$'\n'/ and }" >&2
        failures=$((failures + 1))
    else
        echo "ok: $1: both on page $first"
    fi
}

together box-after-paragraph LEADMARK BOXMARK
together first-line LINESTART LINEEND
together last-line LINESTART LINEEND
together chapter-end PREVMARK TAILMARK

((failures == 0)) || exit 1
