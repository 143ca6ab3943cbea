#!/usr/bin/env bash
# Sets everything up and runs Quillby; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "./${BUILD:-build}/quillby" "$@"
