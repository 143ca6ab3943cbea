#!/usr/bin/env bash
# The web build's figures in headless chromium (bench/web_bench.mjs): load time, the bytes of a
# first visit with nothing cached and of the repeat visit after it, CPU while waiting at the
# menu, key to changed canvas. Build first with scripts/web.sh.
#
#   bench/web_bench.sh [BUILD_WEB] [IDLE_SECONDS]     (defaults: build-web, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-web}")
if [ ! -d "$build/node/node_modules/puppeteer-core" ] || [ ! -f "$build/quillby.html" ]; then
    echo "no web build with its test tools in $build: run scripts/web.sh first"
    exit 2
fi
QUILLBY_NODE_DIR=$build/node exec node "$root/bench/web_bench.mjs" "$build" "${2:-10}"
