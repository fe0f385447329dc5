#!/bin/bash
# The manual in every language has the same chapters, and each chapter shows the same
# pictures: a chapter or a picture left out of one translation builds without complaint
# (that manual is merely shorter), so it is caught here.
#
#   check_manual_languages.sh MANUAL_DIR LANG...
set -u
manual=$1
shift
first=$1
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
pictures() {
    grep -o '!\[[^]]*\]([^)]*)' "$1" | sed 's/.*(\(.*\))/\1/' | sort
}
chapters() {
    (cd "$manual/$1" && ls -1 -- *.md)
}
for lang in "$@"; do
    [ -d "$manual/$lang" ] || { fail "no folder $manual/$lang"; continue; }
    missing=$(comm -23 <(chapters "$first") <(chapters "$lang"))
    extra=$(comm -13 <(chapters "$first") <(chapters "$lang"))
    [ -z "$missing" ] || fail "$lang lacks $(echo $missing)"
    [ -z "$extra" ] || fail "$lang has $(echo $extra), $first has not"
    for chapter in $(chapters "$first"); do
        [ -f "$manual/$lang/$chapter" ] || continue
        if ! diff <(pictures "$manual/$first/$chapter") <(pictures "$manual/$lang/$chapter") \
            >/dev/null; then
            fail "$lang/$chapter shows other pictures than $first/$chapter:" \
                "$(diff <(pictures "$manual/$first/$chapter") \
                    <(pictures "$manual/$lang/$chapter") | grep '^[<>]' | tr '\n' ' ')"
        fi
    done
done
[ $status -eq 0 ] && echo "the manual's chapters and pictures agree in: $*"
exit $status
