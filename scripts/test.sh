#!/usr/bin/env bash
# Sets everything up and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir "${BUILD:-build}" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
