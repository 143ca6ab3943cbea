#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on the seed corpus that
# tests/fuzz_targets.txt names (shipped lessons, test fixtures). A crash input is kept under
# tests/fixtures/fuzz/<target>/ for the regression tests.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build="build-fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -DQUILLBY_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The targets and their seeds: tests/fuzz_targets.txt, lines of "SOURCE SEED...".
targets=()
declare -A seeds sources
while read -r source rest; do
    [[ -z $source || $source == \#* ]] && continue
    target=$(basename "$source" .cpp)
    targets+=("$target")
    seeds[$target]=$rest
    sources[$target]=$source
done < tests/fuzz_targets.txt
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
    corpus=$(mktemp -d)
    # Seeds from different folders share names (LEARN.1): each is named for its path.
    for seed in ${seeds[$target]}; do
        find "$seed" -type f -exec sh -c 'cp "$1" "$2/$(echo "$1" | tr / _)"' _ {} "$corpus" \;
    done
    # Inputs no fixture holds: NUL bytes, one line of 100 KB, more empty lines than a file is
    # read for; the fuzzer may grow its inputs to twice that.
    head -c 100000 /dev/zero >"$corpus/nul-filled"
    head -c 100000 /dev/zero | tr '\0' x >"$corpus/one-long-line"
    head -c 70000 /dev/zero | tr '\0' '\n' >"$corpus/empty-lines"
    options=(-max_len=200000)
    dict=${sources[$target]%.cpp}.dict
    [ -f "$dict" ] && options+=(-dict="$dict")
    crashes="tests/fixtures/fuzz/$target"
    mkdir -p "$crashes"
    echo "fuzzing $target for ${seconds}s"
    if ! "$build/$target" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" "$corpus" >"$build/$target.log" 2>&1; then
        echo "$target found a fault; its input is in $crashes/"
        tail -40 "$build/$target.log"
        status=1
    fi
    grep -E '^(Done|#[0-9]+ +DONE)' "$build/$target.log" | tail -1 || true
    rm -rf "$corpus"
done
exit $status
