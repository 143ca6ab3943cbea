#!/usr/bin/env bash
# Sets everything up and runs Quillby; arguments go to the program. Only the program is built,
# not the tests (scripts/test.sh builds those).
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET=quillby bash scripts/build.sh
exec "${BUILD:-build}/quillby" "$@" # a relative or an absolute folder
