#!/usr/bin/env bash
# Where the bytes of the page's WebAssembly are (bench/wasm_sizes.py): by folder, by source file
# and the largest functions, each with what it costs the gzip. Build first with scripts/web.sh.
#
#   bench/wasm_sizes.sh [BUILD_WEB] [ROWS]     (defaults: build-web, 40)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-web}")
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "no web build in $build: run scripts/web.sh first"
    exit 2
fi
export NODE_PATH=/usr/share/nodejs TMPDIR=$build/tmp
mkdir -p "$build/tmp"
cmake --build "$build" --target quillby_named -j8 > "$build/tmp/wasm_sizes.log" 2>&1 ||
    { cat "$build/tmp/wasm_sizes.log"; exit 1; }
exec python3 "$root/bench/wasm_sizes.py" "$build" "$root" "${2:-40}"
