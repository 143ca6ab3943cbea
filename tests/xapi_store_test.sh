#!/usr/bin/env bash
# The record store sender against a real record store (tests/xapi_store_test.mjs): the store's
# packages installed from tests/lrs's lock file into the build folder, as pinned, when they are
# not there yet. Skipped, saying so, where node is missing (bash scripts/install-deps.sh adds it).
#
#   tests/xapi_store_test.sh QUILLBY_BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$1 source_dir=$2 build_dir=$3

if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
    echo "skipped: node and npm are not installed (bash scripts/install-deps.sh adds them)"
    exit 77
fi
lrs="$build_dir/lrs"
if ! cmp -s "$source_dir/tests/lrs/package-lock.json" "$lrs/package-lock.json" ||
    [ ! -d "$lrs/node_modules/xapi-statements" ]; then
    mkdir -p "$lrs"
    cp "$source_dir/tests/lrs/package.json" "$source_dir/tests/lrs/package-lock.json" "$lrs/"
    # Several tests may start at once: one install at a time.
    (
        flock 9
        cd "$lrs" && npm ci --cache "$lrs/npm-cache" --logs-dir "$lrs/npm-cache/_logs" \
            --no-update-notifier --no-audit --no-fund --loglevel=error
    ) 9> "$build_dir/lrs.lock"
fi
exec node "$source_dir/tests/xapi_store_test.mjs" "$binary" "$lrs"
