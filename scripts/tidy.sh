#!/usr/bin/env bash
# The static checks, each failing on any finding: clang-tidy (.clang-tidy says which checks)
# over the program, the hosts, the tools and the app as build/ compiles them, and shellcheck over every
# shell script.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
root=$PWD
build=${BUILD:-build}

# Only the compile commands are needed: configure when there are none.
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" >/dev/null
# Every source of those folders in the build, the fuzz targets (test harnesses) left out.
folders="base|platform|sound|screen|window|menu|lessons|shell|hosts|tools|app"
# The build's flags are GCC's, some of which clang does not know. Only the findings are shown,
# without colours or the lines that say which file is next.
run-clang-tidy -p "$build" -j "$(nproc 2>/dev/null || echo 2)" -quiet \
    -extra-arg=-Wno-unknown-warning-option "^$root/($folders)/(?!.*_fuzz\.cpp$)" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' | { grep -v -e '^clang-tidy' -e '^[0-9]* warnings\? generated\.$' || true; }

mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck "${scripts[@]}"
