#!/usr/bin/env bash
# Checks what the build hands to users: the four PDF manuals, the installed tree, the
# desktop entry and AppStream metainfo, and the Debian package, which is also installed
# into and removed from a throw-away root with `dpkg --root`.
#
#   check_packaging.sh BUILD_DIR VERSION MIN_PAGES MAX_PAGES LANG=TITLE...
set -euo pipefail

build=$1
version=$2
min_pages=$3
max_pages=$4
shift 4

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need() {
    command -v "$1" >/dev/null || {
        echo "FAIL: $1 is missing (scripts/deps.sh installs it)" >&2
        exit 1
    }
}
for tool in pdfinfo pdffonts pdftotext pdfimages desktop-file-validate appstreamcli \
    dpkg-deb fakeroot cpack identify gzip; do
    need "$tool"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- the manuals --------------------------------------------------------------------------
for entry in "$@"; do
    lang=${entry%%=*}
    title=${entry#*=}
    pdf="$build/bin/manual_Korvalent_$lang.pdf"
    if ! info=$(pdfinfo "$pdf" 2>&1); then
        fail "$pdf does not open: $info"
        continue
    fi
    got_title=$(sed -n 's/^Title: *//p' <<<"$info")
    [ "$got_title" = "$title" ] || fail "$lang: title '$got_title', expected '$title'"
    pages=$(sed -n 's/^Pages: *//p' <<<"$info")
    ((pages >= min_pages && pages <= max_pages)) ||
        fail "$lang: $pages pages, expected $min_pages to $max_pages"
    grep -q '^Page size: *595\(\.[0-9]*\)\? x 842\(\.[0-9]*\)\? pts (A4)' <<<"$info" ||
        fail "$lang: not A4: $(grep '^Page size' <<<"$info")"
    # Every font embedded, so the accents and hooks print everywhere.
    if pdffonts "$pdf" | awk 'NR > 2 && $(NF-4) != "yes" { bad = 1 } END { exit !bad }'; then
        fail "$lang: a font is not embedded"
    fi
    # The text comes back out as written: title with its accents, numbered pages.
    text=$(pdftotext -enc UTF-8 "$pdf" -)
    grep -qF "${title#Korvalent – }" <<<"$text" || fail "$lang: title text not found in the PDF"
    grep -q $'\uFFFD' <<<"$text" && fail "$lang: replacement characters in the text"
    last_label=$(pdftotext -enc UTF-8 -f "$pages" -l "$pages" "$pdf" - | grep -E "$pages\$" | tail -n 1)
    [ -n "$last_label" ] || fail "$lang: no page number on the last page"
    # The pictures are in it: the pages of the window and the map editors at least.
    images=$(pdfimages -list "$pdf" | awk 'NR > 2 && $3 == "image"' | wc -l)
    ((images >= 8)) || fail "$lang: only $images pictures"
done

# ---- the installed tree -------------------------------------------------------------------
dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
root="$dest/usr"
expected=(
    bin/korvalent
    bin/korvalent-cli
    bin/ztq71-sim
    share/applications/org.example.korvalent.desktop
    share/metainfo/org.example.korvalent.metainfo.xml
    share/icons/hicolor/scalable/apps/korvalent.svg
    share/man/man1/korvalent.1.gz
    share/man/man1/korvalent-cli.1.gz
    share/man/man1/ztq71-sim.1.gz
    share/bash-completion/completions/korvalent-cli
)
for entry in "$@"; do
    expected+=("share/doc/korvalent/manual_Korvalent_${entry%%=*}.pdf")
done
for size in 16 22 24 32 48 64 128 256; do
    png="share/icons/hicolor/${size}x${size}/apps/korvalent.png"
    expected+=("$png")
    if [ -f "$root/$png" ]; then
        got=$(identify -format '%wx%h' "$root/$png")
        [ "$got" = "${size}x${size}" ] || fail "$png is $got"
    fi
done
for path in "${expected[@]}"; do
    [ -f "$root/$path" ] || fail "not installed: /usr/$path"
done
for program in "$root"/bin/*; do
    name=$(basename "$program")
    [ -x "$program" ] || fail "/usr/bin/$name is not executable"
    [ -f "$root/share/man/man1/$name.1.gz" ] || fail "no man page for $name"
done
for page in "$root"/share/man/man1/*.gz; do
    gzip -t "$page" || fail "$page is not gzip"
    # The page renders without complaints from groff.
    if command -v man >/dev/null; then
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    fi
done
"$root/bin/ztq71-sim" --help >/dev/null || fail "the installed ztq71-sim does not run"
"$root/bin/korvalent-cli" --help >/dev/null || fail "the installed korvalent-cli does not run"
# bash-completion loads a completion by the command's name from this folder.
completion="$root/share/bash-completion/completions/korvalent-cli"
if [ -f "$completion" ]; then
    bash -c 'source "$1" && complete -p korvalent-cli' _ "$completion" >/dev/null 2>&1 ||
        fail "the installed bash completion does not register korvalent-cli"
fi

desktop="$root/share/applications/org.example.korvalent.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=korvalent' "$desktop" || fail "the desktop entry does not start korvalent"
grep -qx 'Icon=korvalent' "$desktop" || fail "the desktop entry does not name the icon"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/org.example.korvalent.metainfo.xml" ||
    fail "appstreamcli validate"

# ---- the Debian package -------------------------------------------------------------------
arch=$(dpkg --print-architecture)
deb="$work/deb/korvalent_${version}_${arch}.deb"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 10 "$work/cpack.log")"
if [ ! -f "$deb" ]; then
    fail "no $(basename "$deb"); got: $(ls "$work/deb")"
else
    contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's#^\./#/#')
    for path in "${expected[@]}"; do
        grep -qx "/usr/$path" <<<"$contents" || fail "not in the package: /usr/$path"
    done
    grep -q '^/usr/local' <<<"$contents" && fail "the package installs under /usr/local"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt6core6 libqt6widgets6 libqt6serialport6 libc6; do
        grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
    done
    # Captured first: with pipefail, grep -q stopping early would fail the writer (SIGPIPE).
    description=$(dpkg-deb -f "$deb" Description)
    grep -q dialout <<<"$description" || fail "the description does not name dialout"
    # Every dependency is one this system has, at the version asked for.
    IFS=',' read -ra deps <<<"$depends"
    for dep in "${deps[@]}"; do
        dep=$(xargs <<<"$dep")
        name=${dep%% *}
        have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || true)
        [ -n "$have" ] || fail "dependency $name is not a package of this system"
        if [[ "$dep" =~ \(([<>=]+)\ ([^\)]+)\) ]] && [ -n "$have" ]; then
            op=${BASH_REMATCH[1]}
            want=${BASH_REMATCH[2]}
            case "$op" in
            ">=") rel=ge ;; "<=") rel=le ;; "=") rel=eq ;; ">>") rel=gt ;; "<<") rel=lt ;;
            *) rel=ge ;;
            esac
            dpkg --compare-versions "$have" "$rel" "$want" || fail "$name $have is not $op $want"
        fi
    done

    # Install and remove in a throw-away root. Its dependencies are this system's, not
    # the throw-away root's, hence --force-depends; and documentation that a container's
    # dpkg configuration leaves out is part of what is checked, hence --path-include.
    fake="$work/root"
    mkdir -p "$fake/var/lib/dpkg/info" "$fake/var/lib/dpkg/updates" "$fake/var/lib/dpkg/triggers"
    touch "$fake/var/lib/dpkg/status" "$fake/var/lib/dpkg/available"
    dpkg_root=(fakeroot dpkg --root="$fake" --log=/dev/null --force-not-root --force-depends
        --force-script-chrootless --path-include='*')
    if "${dpkg_root[@]}" -i "$deb" >"$work/dpkg-install.log" 2>&1; then
        status=$(dpkg --root="$fake" -s korvalent 2>/dev/null || true)
        grep -qx 'Status: install ok installed' <<<"$status" ||
            fail "dpkg --root: korvalent not installed"
        for path in "${expected[@]}"; do
            [ -f "$fake/usr/$path" ] || fail "dpkg --root did not install /usr/$path"
        done
        "${dpkg_root[@]}" --purge korvalent >"$work/dpkg-remove.log" 2>&1 ||
            fail "dpkg --root --purge: $(tail -n 5 "$work/dpkg-remove.log")"
        left=$(find "$fake" -mindepth 1 -not -path "$fake/var*" -type f)
        [ -z "$left" ] || fail "left after removal: $left"
        dpkg --root="$fake" -s korvalent >/dev/null 2>&1 && fail "still registered after removal"
    else
        fail "dpkg --root -i: $(tail -n 10 "$work/dpkg-install.log")"
    fi
fi

if ((failures)); then
    echo "$failures packaging checks failed" >&2
    exit 1
fi
echo "packaging checks passed"
