#!/usr/bin/env bash
# What waiting costs, side by side in one run: CPU and wakeups a second of the terminal host in
# tmux at 80x25, of vim -u NONE in tmux beside it, and of the window host under Xvfb with SDL's
# dummy audio; first at the main menu, then in a Practice paragraph waiting for a key.
# Wakeups are the context switches (voluntary and not) of all of a process's threads.
# Goals: under 1 wakeup a second in the terminal host, under 3 in the window host (besides
# the cursor's blink in Practice), CPU under 0.05% of one core.
#
#   bench/idle.sh [QUILLBY_BINARY] [SECONDS]     (defaults: build/quillby, 15)
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$root/build/quillby}")
seconds=${2:-15}
[ -x "$binary" ] || {
    echo "no program at $binary (build it, or name it)"
    exit 2
}
for tool in tmux Xvfb xdotool; do
    command -v "$tool" > /dev/null || {
        echo "$tool is not installed (bash scripts/install-deps.sh)"
        exit 2
    }
done
have_vim=1
command -v vim > /dev/null || {
    have_vim=0
    echo "vim is not installed: its row is left out (bash scripts/install-deps.sh adds it)"
}

cd "$root" || exit 2 # where both hosts find the lessons
work=$(mktemp -d)
socket="quillby-idle-$$"
export LANG=C.UTF-8
tm() { tmux -L "$socket" -f /dev/null "$@"; }
xvfb_pid=
window_pid=
cleanup() {
    tm kill-server 2> /dev/null
    [ -n "$window_pid" ] && kill "$window_pid" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Polls a pane until it shows the text (20 seconds at most).
wait_for() {
    local end=$((SECONDS + 20))
    while ((SECONDS < end)); do
        tm capture-pane -p -t "$1" | grep -qF -- "$2" && return 0
        sleep 0.05
    done
    echo "pane $1 never showed '$2'"
    exit 1
}

# shellcheck source=bench/process_figures.sh
. "$root/bench/process_figures.sh"

# The terminal host and vim, each in a pane of 80x25 of its own.
tm new-session -d -s q -x 80 -y 25 "exec $binary --terminal"
tm set-option -g status off
if ((have_vim)); then tm new-session -d -s v -x 80 -y 25 "exec vim -u NONE"; fi
q_pid=$(tm list-panes -t q -F '#{pane_pid}')
procs=("quillby --terminal (tmux 80x25)=$q_pid")
if ((have_vim)); then procs+=("vim -u NONE (tmux 80x25)=$(tm list-panes -t v -F '#{pane_pid}')"); fi

# The window host on a virtual X server of its own, with SDL's dummy audio.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || {
    echo "Xvfb did not start: $(cat "$work/xvfb.log")"
    exit 1
}
DISPLAY=":$(cat "$work/display")"
export DISPLAY
SDL_AUDIODRIVER=dummy "$binary" --window > "$work/window.log" 2>&1 &
window_pid=$!
win=$(timeout 20 xdotool search --sync --name '^Quillby$' | head -n1) || {
    echo "the window never came: $(cat "$work/window.log")"
    exit 1
}
procs+=("quillby --window (Xvfb, dummy audio)=$window_pid")
procs+=("  the same, its main thread only=$window_pid/main")

wait_for q "P r a c t i c e"
sleep 3 # the window's title animation ends, and everything settles

echo "Idle, $seconds s each, side by side:"
echo
measure_head
measure "main menu" "${procs[@]}"

# Into a Practice paragraph: P, then ENTER on lesson 1.
tm send-keys -t q P
wait_for q "L e s s o n   2 0"
tm send-keys -t q Enter
wait_for q "U s e   E N T E R"
xdotool windowfocus --sync "$win" 2> /dev/null
xdotool key --window "$win" p
sleep 1
xdotool key --window "$win" Return
sleep 2
measure "Practice" "${procs[@]}"
echo
echo "In Practice the window shows a blinking cursor: it redraws its cell 8.75 times a second (a"
echo "VGA toggles the cursor every 8 frames at 70 Hz), and wakes for nothing else."
