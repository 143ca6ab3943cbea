#!/usr/bin/env bash
# How many sheets of paper each worksheet takes: every lesson's and article's web page
# (--worksheet ... --html) printed to PDF by headless chromium on A4 and on US Letter, with
# the pupil's pages and the answer key's counted apart. With --png DIR it also turns every
# page into a picture in DIR (pdftoppm), to look at.
#
# Needs chromium (bash scripts/install-deps.sh web) and pdfinfo, pdftoppm (poppler-utils).
#
# Usage: bench/worksheet_sheets.sh [BUILD_DIR] [--lessons DIR] [--png DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
lessons=$root/LESSONS
png=""
while [ $# -gt 0 ]; do
    case $1 in
    --lessons) lessons=$(realpath "$2"); shift 2 ;;
    --png) png=$(realpath "$2"); shift 2 ;;
    *) build=$1; shift ;;
    esac
done
bin=$(cd "$build" && pwd)/quillby
[ -x "$bin" ] || { echo "no $bin: build first"; exit 1; }
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "no chromium: bash scripts/install-deps.sh web"; exit 1; }
command -v pdfinfo > /dev/null || { echo "no pdfinfo: apt-get install poppler-utils"; exit 1; }
[ -z "$png" ] || mkdir -p "$png"

work=$(mktemp -d /tmp/quillby-sheets-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The page printed on one paper size: its pages, and the page on which the answer key begins.
print_pages() {
    local html=$1 paper=$2 out=$3
    local page=$work/$out.html pdf=$work/$out.pdf
    sed "s#</style>#@page { size: $paper; }\n</style>#" "$html" > "$page"
    local args=(--headless --disable-gpu --no-pdf-header-footer
        "--user-data-dir=$work/profile-$out" "--print-to-pdf=$pdf")
    [ "$(id -u)" -ne 0 ] || args+=(--no-sandbox) # chromium refuses root otherwise
    "$browser" "${args[@]}" "file://$page" > /dev/null 2>&1
    [ -z "$png" ] || pdftoppm -r 50 -png "$pdf" "$png/$out"
    local all key=0
    all=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
    for ((p = 1; p <= all; ++p)); do
        if pdftotext -f "$p" -l "$p" "$pdf" - | grep -q '^Answer key'; then
            key=$p
            break
        fi
    done
    echo "$all $key"
}

# One worksheet: "lesson 4    A4     2 + key 1  Letter 2 + key 1", the pupil's pages first.
sheet() {
    local kind=$1 n=$2 name=$1-$2
    local html=$work/$name.html
    "$bin" --lessons "$lessons" --worksheet "$kind" "$n" --html "$html" 2> /dev/null || return 0
    local line
    line=$(printf '%-10s' "$kind $n")
    for paper in A4 letter; do
        local all key
        read -r all key < <(print_pages "$html" "$paper" "$name-$paper")
        line+=$(printf '  %-6s %d + key %d' "${paper^}" $((key - 1)) $((all - key + 1)))
    done
    echo "$line"
}

export -f print_pages sheet
export bin lessons work png browser
{
    for n in $(seq 1 20); do echo "lesson $n"; done
    for n in $(seq 1 10); do echo "article $n"; done
} | xargs -P 4 -L 1 bash -c "sheet \"\$0\" \"\$1\"" | sort -k1,1r -k2,2n |
    awk '{ print; a4 += $4 + $7; letter += $9 + $12; pupil_a4 += $4; pupil_letter += $9 }
         END { printf "total sheets: A4 %d (pupils %d), Letter %d (pupils %d)\n",
               a4, pupil_a4, letter, pupil_letter }'
