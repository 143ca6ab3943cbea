#!/usr/bin/env bash
# The teacher's desk's figures in headless chromium (bench/desk_bench.mjs): what it loads, the
# time to ready, a key in the editor to the checker's findings, a preview. Build first with
# scripts/web.sh.
#
#   bench/desk_bench.sh [BUILD_WEB]     (default: build-web)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-web}")
if [ ! -d "$build/node/node_modules/puppeteer-core" ] || [ ! -f "$build/web/quillby-desk.wasm" ]; then
    echo "no web build with its test tools in $build: run scripts/web.sh first"
    exit 2
fi
QUILLBY_NODE_DIR=$build/node exec node "$root/bench/desk_bench.mjs" "$build"
