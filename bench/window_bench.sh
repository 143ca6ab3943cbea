#!/usr/bin/env bash
# Figures for the window host, under a virtual X server of its own, beside vim in xterm on the
# same server, measured the same way in the same run:
# - frame times from bench/window_bench.cpp (a full frame, a one-cell change, an idle turn),
#   drawn into pixels and shown through an X11 window;
# - memory at the main menu (resident, and proportional: shared pages split among their users)
#   and the shared objects mapped, beside xterm and vim -u NONE together;
# - a key to the window's pixels (bench/key_to_pixels.cpp): Right and Left in the menu bar,
#   beside x and Backspace typed into vim in xterm;
# - CPU and wakeups a second (the context switches of all of a process's threads, voluntary
#   and not) while the program waits at the main menu and in a Practice paragraph, where the
#   cursor blinks, beside vim in xterm waiting in insert mode.
#
# Usage: bench/window_bench.sh [BUILD_DIR [SECONDS]]     (SECONDS of each CPU figure, 20)
# A Release build gives the fair figures:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j8
#   bench/window_bench.sh build-release
# QUILLBY names another program to measure with the build's tools (a build before a change).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-20}
binary=$(realpath "${QUILLBY:-$build/quillby}")

for tool in Xvfb xdotool xterm vim; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
[ -x "$binary" ] || { echo "no $binary: build first"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy

if [ -x "$build/window_bench" ]; then
    "$build/window_bench" --benchmark_counters_tabular=true
else
    echo "no $build/window_bench (needs libbenchmark-dev): frame times skipped"
fi
echo

# shellcheck source=bench/process_figures.sh
. "$root/bench/process_figures.sh"

cd "$root" # where the program finds the lessons
"$binary" --window >"$work/window.log" 2>&1 &
quillby_pid=$!
pids+=("$quillby_pid")
win=$(timeout 30 xdotool search --sync --name '^Quillby$' | head -n1) ||
    { echo "the window never came: $(cat "$work/window.log")"; exit 1; }
xterm -title vim-bench -geometry 80x25 -e vim -u NONE -N -n --cmd 'set shortmess+=I' &
xterm_pid=$!
pids+=("$xterm_pid")
term=$(timeout 30 xdotool search --sync --name '^vim-bench$' | head -n1)
sleep 5 # the title animation plays before the menu waits; vim starts
vim_pid=$(pgrep -P "$xterm_pid" -x vim)

read -r q_rss q_pss q_so <<<"$(memory "$quillby_pid")"
read -r x_rss x_pss x_so <<<"$(memory "$xterm_pid")"
read -r v_rss v_pss v_so <<<"$(memory "$vim_pid")"
echo "Memory at the main menu (vim waiting in xterm, 80x25):"
echo
echo "| program                 | resident | proportional | shared objects |"
echo "|-------------------------|----------|--------------|----------------|"
row() { awk -v n="$1" -v r="$2" -v p="$3" -v o="$4" \
    'BEGIN { printf "| %-23s | %5.1f MB | %9.1f MB | %14s |\n", n, r / 1024, p / 1024, o }'; }
row "quillby --window" "$q_rss" "$q_pss" "$q_so"
row "xterm" "$x_rss" "$x_pss" "$x_so"
row "vim -u NONE" "$v_rss" "$v_pss" "$v_so"
row "xterm and vim together" $((x_rss + v_rss)) $((x_pss + v_pss)) "$((x_so + v_so))"
awk -v q="$q_rss" -v xv=$((x_rss + v_rss)) \
    'BEGIN { printf "quillby --window holds %.2f times the memory of xterm and vim together\n", q / xv }'
echo

# A key to the pixels, at the main menu and in vim's insert mode.
if [ -x "$build/key_to_pixels" ]; then
    echo "A key to the window's changed pixels:"
    printf '  %-50s %s\n' "quillby --window, Right and Left in the menu bar:" \
        "$("$build/key_to_pixels" "$win" Right Left)"
    xdotool windowfocus --sync "$term" key i
    sleep 0.5
    printf '  %-50s %s\n' "vim in xterm, x and BackSpace typed:" \
        "$("$build/key_to_pixels" "$term" x BackSpace)"
else
    echo "no $build/key_to_pixels (needs libxtst-dev): key to pixels skipped"
    xdotool windowfocus --sync "$term" key i
fi
echo

echo "Idle, $seconds s each, side by side (vim waiting in insert mode):"
echo
measure_head
procs=("quillby --window=$quillby_pid" "  its main thread only=$quillby_pid/main"
    "xterm=$xterm_pid" "vim -u NONE=$vim_pid")
measure "main menu" "${procs[@]}"

# Into a Practice paragraph: P, then ENTER on lesson 1; vim waits in insert mode.
xdotool windowfocus --sync "$win" key p
sleep 1
xdotool key --window "$win" Return
sleep 2
measure "Practice" "${procs[@]}"
