#!/usr/bin/env bash
# Figures for the window host, under a virtual X server of its own:
# - frame times from bench/window_bench.cpp (a full frame, a one-cell change, an idle turn),
#   drawn into pixels and shown through an X11 window;
# - the CPU the program uses while it waits at the main menu with its window open (the aim is
#   under 1% of one core), from the kernel's count of the time its threads ran.
#
# Usage: bench/window_bench.sh [BUILD_DIR [SECONDS]]
# A Release build gives the fair figures:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j4
#   bench/window_bench.sh build-release
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-20}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
[ -x "$build/quillby" ] || { echo "no $build/quillby: build first"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
quillby_pid=""
cleanup() {
    if [ -n "$quillby_pid" ]; then kill "$quillby_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
unset SDL_VIDEODRIVER

if [ -x "$build/window_bench" ]; then
    "$build/window_bench" --benchmark_counters_tabular=true
else
    echo "no $build/window_bench (needs libbenchmark-dev): frame times skipped"
fi

# Nanoseconds all threads of a process have run, from the scheduler's statistics.
cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ran _ <"$t" && total=$((total + ran))
    done
    echo "$total"
}

cd "$root"
"$build/quillby" --window >/dev/null 2>&1 &
quillby_pid=$!
timeout 30 xdotool search --sync --name '^Quillby$' >/dev/null
sleep 5 # the title animation plays before the menu waits

before=$(cpu_ns "$quillby_pid")
sleep "$seconds"
after=$(cpu_ns "$quillby_pid")
awk -v ns=$((after - before)) -v s="$seconds" 'BEGIN {
    printf "CPU while waiting at the main menu: %.2f%% of one core (%.1f ms in %d s)\n",
           ns / (s * 1e9) * 100, ns / 1e6, s
}'
