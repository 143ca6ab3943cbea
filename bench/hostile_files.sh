#!/usr/bin/env bash
# Figures for hostile lesson folders and inputs: for each case the wall time, the peak memory
# and what was printed (bytes and lines of the report, the first line of any message).
# Usage: bench/hostile_files.sh [BINARY]   (build/quillby by default)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
bin=$(realpath "${1:-build/quillby}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lessons() { # a copy of the shipped lessons with one file replaced by what the case makes
    rm -rf "$work/L" && cp -r LESSONS "$work/L"
}

measure() { # NAME COMMAND...
    local name=$1
    shift
    /usr/bin/time -f '%e %M' -o "$work/time" timeout 120 "$@" >"$work/out" 2>"$work/err"
    local status=$? seconds kib
    read -r seconds kib < <(tail -n1 "$work/time")
    printf '%-34s status %3s  %6.2f s  %7d KiB peak  %9d bytes %7d lines out  %s\n' \
        "$name" "$status" "$seconds" "$kib" "$(wc -c <"$work/out")" "$(wc -l <"$work/out")" \
        "$(head -c 100 "$work/err" | head -n1)"
}

lessons && head -c 100000000 /dev/zero | tr '\0' '\n' >"$work/L/LEARN.1"
measure "check: 100 MB of empty lines" "$bin" --check "$work/L"
lessons && head -c 8192 /dev/urandom | tr '\000-\177' '\200-\377' >"$work/L/LEARN.1"
measure "check: 8 KB of bytes >= 0x80" "$bin" --check "$work/L"
lessons && rm "$work/L/LEARN.1" && ln -s /dev/zero "$work/L/LEARN.1"
measure "check: LEARN.1 -> /dev/zero" "$bin" --check "$work/L"
measure "run: LEARN.1 -> /dev/zero, Learn 1" "$bin" --headless --lessons "$work/L" --keys 'l Enter Enter'
lessons && rm "$work/L/LEARN.1" && mkfifo "$work/L/LEARN.1"
measure "check: LEARN.1 a named pipe" "$bin" --check "$work/L"
measure "run: LEARN.1 a named pipe, Space" "$bin" --headless --lessons "$work/L" --keys Space
lessons && rm "$work/L/APPLY.1" && mkfifo "$work/L/APPLY.1"
measure "run: APPLY.1 a named pipe" "$bin" --headless --lessons "$work/L"
measure "keys: --keys-file /dev/zero" "$bin" --headless --keys-file /dev/zero
head -c 1000000 /dev/zero | tr '\0' y | sed 's/^/"/' >"$work/keys"
measure "keys: 1 MB after an open quote" "$bin" --headless --keys-file "$work/keys"
