#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on a seed corpus made
# from the shipped lessons and the test fixtures. A crash input is kept under
# tests/fixtures/fuzz/<target>/ for the regression tests.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DQUILLBY_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(cd "$build" && ls ../hosts/headless/*_fuzz.cpp ../lessons/*_fuzz.cpp 2>/dev/null | xargs -n1 basename | sed 's/\.cpp$//')

status=0
for source in hosts/headless/*_fuzz.cpp lessons/*_fuzz.cpp; do
    [ -e "$source" ] || continue
    target=$(basename "$source" .cpp)
    corpus=$(mktemp -d)
    case "$target" in
        key_script_fuzz) cp tests/fixtures/keys/* "$corpus"/ ;;
        *) find LESSONS tests/fixtures -type f -name '*.*' -exec sh -c 'cp "$1" "$2/$(echo "$1" | tr / _)"' _ {} "$corpus" \; ;;
    esac
    crashes="tests/fixtures/fuzz/$target"
    mkdir -p "$crashes"
    echo "fuzzing $target for ${seconds}s"
    if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" "$corpus" >"$build/$target.log" 2>&1; then
        echo "$target found a fault; its input is in $crashes/"
        tail -40 "$build/$target.log"
        status=1
    fi
    grep -E '^(Done|#[0-9]+ +DONE)' "$build/$target.log" | tail -1 || true
    rm -rf "$corpus"
done
exit $status
