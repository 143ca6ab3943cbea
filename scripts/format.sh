#!/usr/bin/env bash
# Formats every tracked C++ file with the project's .clang-format (Debian's clang-format).
# With --check nothing is changed: the files that would change are listed and the run fails.
# The trees under tests/fixtures/ are test data and stay as they are.
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || {
    echo "format: clang-format not found (bash scripts/install-deps.sh installs it)" >&2
    exit 2
}
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':(exclude)tests/fixtures/*')
if [ ${#files[@]} -eq 0 ]; then
    echo "format: no tracked C++ files found" >&2
    exit 2
fi
if [ "${1:-}" != --check ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
unformatted=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -ne 0 ]; then
    printf 'format: not formatted: %s\n' "${unformatted[@]}" >&2
    echo "format: run 'bash scripts/format.sh' to format them" >&2
    exit 1
fi
echo "format: ${#files[@]} files formatted as .clang-format says"
