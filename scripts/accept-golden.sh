#!/usr/bin/env bash
# Accepts the screens that failing golden tests left beside their expected ones: NAME.actual.txt
# becomes NAME.txt in tests/golden/ (or in DIR). With no NAME, every screen left there is
# accepted. Look at each first: the failing test printed the diff to read.
# Usage: scripts/accept-golden.sh [--dir DIR] [NAME...]
set -euo pipefail
dir="$(dirname "$0")/../tests/golden"
if [ "${1:-}" = --dir ]; then
    dir=${2:?usage: accept-golden.sh [--dir DIR] [NAME...]}
    shift 2
fi
cd "$dir"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for f in *.actual.txt; do
        [ -e "$f" ] && names+=("${f%.actual.txt}")
    done
fi
if [ ${#names[@]} -eq 0 ]; then
    echo "accept-golden: no screen left by a failing test in $PWD"
    exit 0
fi
for name in "${names[@]}"; do
    if [ ! -f "$name.actual.txt" ]; then
        echo "accept-golden: no $PWD/$name.actual.txt (did its test fail?)" >&2
        exit 1
    fi
    mv "$name.actual.txt" "$name.txt"
    echo "accepted $PWD/$name.txt"
done
