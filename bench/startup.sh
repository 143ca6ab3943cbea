#!/usr/bin/env bash
# What a run costs before it does anything, side by side in one run: the mean wall time of
# `quillby --version` beside `vim --version` (the goal: within 1.5 times), of the teachers'
# tools and of a headless run to the main menu, each over N runs in a loop; and the shared
# libraries each loads (LD_DEBUG=libs: every library initialised, those loaded at run time
# too), with the SDL ones named. Only the window and the sound need SDL.
#
#   bench/startup.sh [QUILLBY_BINARY] [RUNS]     (defaults: build/quillby, 200)
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$root/build/quillby}")
runs=${2:-200}
[ -x "$binary" ] || {
    echo "no program at $binary (build it, or name it)"
    exit 2
}
cd "$root" || exit 2 # where the program finds the lessons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fixtures/results/class.csv "$work/results.csv"

now_ns() { date +%s%N; }

# The mean milliseconds of one run of the command, its output thrown away.
mean_ms() {
    local start end
    "$@" > /dev/null 2>&1 # once first, so that every run finds the files cached
    start=$(now_ns)
    for ((i = 0; i < runs; ++i)); do "$@" > /dev/null 2>&1; done
    end=$(now_ns)
    echo $(((end - start) / runs / 1000)) | awk '{printf "%.2f", $1 / 1000}'
}

# How many shared libraries the command initialises, and which of them are SDL's.
libraries() {
    local log="$work/libs.txt"
    LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" "$@" > /dev/null 2>&1
    cat "$work"/ld.* > "$log" 2> /dev/null
    rm -f "$work"/ld.*
    local all sdl
    all=$(grep -c 'calling init:' "$log")
    sdl=$(grep 'calling init:' "$log" | grep -o 'libSDL[^ ]*' | sort -u | tr '\n' ' ')
    echo "$all libraries${sdl:+, SDL: $sdl}"
}

row() {
    local label=$1
    shift
    printf '%-34s %8s ms   %s\n' "$label" "$(mean_ms "$@")" "$(libraries "$@")"
}

echo "start-up, mean of $runs runs"
vim_ms=
if command -v vim > /dev/null; then
    vim_ms=$(mean_ms vim --version)
    printf '%-34s %8s ms   %s\n' "vim --version" "$vim_ms" "$(libraries vim --version)"
else
    echo "vim is not installed: its row is left out (bash scripts/install-deps.sh adds it)"
fi
version_ms=$(mean_ms "$binary" --version)
printf '%-34s %8s ms   %s\n' "quillby --version" "$version_ms" "$(libraries "$binary" --version)"
row "quillby --check" "$binary" --check
row "quillby --worksheet lesson 1" "$binary" --worksheet lesson 1
row "quillby --report" "$binary" --report "$work/results.csv"
row "quillby --headless (to the menu)" "$binary" --headless
[ -n "$vim_ms" ] && awk -v q="$version_ms" -v v="$vim_ms" \
    'BEGIN {printf "quillby --version / vim --version: %.2f (goal: at most 1.5)\n", q / v}'
exit 0
