#!/usr/bin/env bash
# CPU time a headless run spends per 1000 scripted keys: the program is taken into Practice on
# lesson 1 and the cursor is moved about, then the same run without the keys is subtracted.
# Usage: bench/headless_keys.sh [BINARY] [KEYS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/quillby}
keys=${2:-20000}

moves=(Right Right Down Left C-Right Up C-Left End Home Right)
script="p Enter"
for ((i = 0; i < keys; i++)); do script+=" ${moves[i % ${#moves[@]}]}"; done

# user + system seconds of one run
cpu_seconds() {
    local TIMEFORMAT='%U %S' t
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || true
    awk '{print $1 + $2}' <<<"$t"
}

best_full=999999
best_base=999999
for _ in 1 2 3; do
    full=$(cpu_seconds "$bin" --headless --quiet --keys "$script")
    base=$(cpu_seconds "$bin" --headless --quiet --keys "p Enter")
    best_full=$(awk -v a="$full" -v b="$best_full" 'BEGIN { print (a < b) ? a : b }')
    best_base=$(awk -v a="$base" -v b="$best_base" 'BEGIN { print (a < b) ? a : b }')
done
awk -v f="$best_full" -v b="$best_base" -v n="$keys" 'BEGIN {
    printf "headless: %d keys, %.3f s CPU (start-up %.3f s); %.3f ms CPU per 1000 keys\n",
           n, f - b, b, (f - b) / n * 1000 * 1000
}'
