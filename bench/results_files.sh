#!/usr/bin/env bash
# Two costs of a class's results file, measured on the binary given (default build/quillby):
#   start-up: a headless run that starts and ends at once, with --results naming an empty file
#     and a file of 10^6 rows (30 pupils), the median of several runs each;
#   report: the peak memory of --report --html on a file of 10^6 distinct pupils.
# Usage: bash bench/results_files.sh [BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/quillby}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
header="time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed"

# 30 pupils through the lessons and articles; the pupil measured has rows all through the file.
awk -v header="$header" 'BEGIN {
    print header
    for (i = 0; i < 1000000; i++) {
        p = i % 30; n = int(i / 30) % 20 + 1
        if (i % 4 == 0) printf "2026-03-09T14:05:00+01:00,\"pupil %d\",Learn,%d,\"The names of people\",,,,,,\n", p, n
        else if (i % 4 == 1) printf "2026-03-09T14:05:00+01:00,\"pupil %d\",Practice,%d,\"The names of people\",3 of 3,1,75,3,1,0\n", p, n
        else if (i % 4 == 2) printf "2026-03-09T14:05:00+01:00,\"pupil %d\",Apply,%d,\"A Rainy Saturday\",,2,%d,9,2,1\n", p, n % 10 + 1, i % 101
        else printf "2026-03-09T14:05:00+01:00,\"pupil %d\",Corrections,%d,\"A Rainy Saturday\",,,,9,2,1\n", p, n % 10 + 1
    }
}' >"$work/class.csv"
echo "$header" >"$work/empty.csv"

# Median wall time in milliseconds of a start that ends as soon as the program is up (KEYS
# empty), or once it shows what KEYS reach.
start_ms() {
    local file=$1 keys=${2:-} times=()
    for _ in $(seq 15); do
        local t0 t1
        t0=$(date +%s%N)
        "$bin" --headless --keys "$keys" --lessons LESSONS --results "$file" --pupil "pupil 7" >/dev/null
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1000}'
}
empty=$(start_ms "$work/empty.csv")
full=$(start_ms "$work/class.csv")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mb=$(($(stat -c %s "$work/class.csv") / 1000000))
echo "start-up, empty results file:                 $empty ms"
echo "start-up, 10^6 rows ($mb MB):                 $full ms ($(ratio "$full" "$empty")x)"
# The first picker shows the marks, so it waits for whatever of the file is still to read.
empty=$(start_ms "$work/empty.csv" l)
full=$(start_ms "$work/class.csv" l)
echo "to the Learn picker, empty results file:      $empty ms"
echo "to the Learn picker, 10^6 rows ($mb MB):      $full ms ($(ratio "$full" "$empty")x)"
rm "$work/class.csv"

# A million pupils, one row each, with long names as a school's system may give them.
awk -v header="$header" 'BEGIN {
    print header
    for (i = 0; i < 1000000; i++)
        printf "2026-03-09T14:05:00+01:00,\"pupil %07d of the class of the year two thousand and twenty six, group %d\",Apply,%d,\"A Rainy Saturday\",,2,%d,9,2,1\n", i, i % 7, i % 10 + 1, i % 101
}' >"$work/pupils.csv"
peak=$( { /usr/bin/time -f '%M' "$bin" --report "$work/pupils.csv" --html "$work/page.html" >/dev/null; } 2>&1 | tail -1)
echo "report --html, 10^6 pupils ($(($(stat -c %s "$work/pupils.csv") / 1000000)) MB): peak $((peak / 1024)) MiB"
