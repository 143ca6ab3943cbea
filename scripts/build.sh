#!/usr/bin/env bash
# Installs what is needed, then configures and builds into build/ (or $BUILD): everything, or
# with TARGET set only that target (and what it needs). QUILLBY_WERROR=ON makes every warning
# an error (as CI builds); arguments go to cmake's configure step as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBY_WERROR="${QUILLBY_WERROR:-OFF}" "$@"
cmake --build "$build" ${TARGET:+--target "$TARGET"} -j "$(nproc 2>/dev/null || echo 2)"
