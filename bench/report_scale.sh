#!/usr/bin/env bash
# How `--report` grows with the pupils of a results file, beside sqlite3 doing the least a
# report must (import the CSV, then one GROUP BY over pupil and activity, sorted by name) on
# the same file in the same run: 10^4 to 10^6 distinct pupils of one row each, then 10^6 rows
# of 30 pupils. Each figure is the best of RUNS runs: wall seconds and peak memory.
#
#   bash bench/report_scale.sh [QUILLBY_BINARY] [RUNS]     (defaults: build/quillby, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/quillby}")
runs=${2:-3}
[ -x "$bin" ] || {
    echo "no program at $bin (build it, or name it)"
    exit 2
}
command -v sqlite3 > /dev/null || {
    echo "sqlite3 is not installed (bash scripts/install-deps.sh adds it)"
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
header="time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed,by_rule"

# PUPILS distinct pupils, ROWS rows in all, named as a school's system may give them.
make_file() {
    awk -v header="$header" -v pupils="$1" -v rows="$2" 'BEGIN {
        print header
        for (i = 0; i < rows; i++) {
            p = i % pupils
            printf "2026-03-09T14:05:00+01:00,\"Pupil %07d of group %d\",Apply,%d,\"A Rainy Saturday\",,2,%d,9,2,1,missed day=1\n", p, p % 7, i % 10 + 1, i % 101
        }
    }' > "$3"
}

# "SECONDS MIB", the best of the runs, of a command whose output is thrown away.
best_of() {
    local best_s="" best_m=""
    for ((r = 0; r < runs; ++r)); do
        local line s m
        /usr/bin/time -o "$work/time" -f '%e %M' "$@" > /dev/null 2>&1
        line=$(tail -1 "$work/time")
        s=${line% *}
        m=${line#* }
        if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN {exit !(a < b)}'; then best_s=$s; fi
        if [ -z "$best_m" ] || [ "$m" -lt "$best_m" ]; then best_m=$m; fi
    done
    echo "$best_s $((best_m / 1024))"
}

# What a report needs at the least: every row read, grouped by pupil and item, in name order.
query='SELECT pupil, activity, number, count(*), max(CAST(score AS INTEGER)), max(time)
    FROM r GROUP BY pupil, activity, number ORDER BY lower(pupil), pupil, activity, number;'

printf '%-28s %9s %12s %12s %10s %12s\n' "file" "MB" "report s" "report MiB" "sqlite3 s" "sqlite3 MiB"
for spec in "10000 10000" "100000 100000" "300000 300000" "1000000 1000000" "30 1000000"; do
    read -r pupils rows <<< "$spec"
    file="$work/results.csv"
    make_file "$pupils" "$rows" "$file"
    read -r qs qm <<< "$(best_of "$bin" --report "$file")"
    read -r ss sm <<< "$(best_of sqlite3 :memory: -cmd '.mode csv' ".import $file r" "$query")"
    printf '%-28s %9d %12s %12s %10s %12s\n' "$pupils pupils, $rows rows" \
        "$(($(stat -c %s "$file") / 1000000))" "$qs" "$qm" "$ss" "$sm"
done
