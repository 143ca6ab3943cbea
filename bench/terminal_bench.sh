#!/usr/bin/env bash
# How the terminal host does in a real terminal (tmux):
#   - CPU used while the program waits at the main menu for 10 seconds (target: under 0.5% of
#     one core), without an audio device and with SDL's dummy one (its thread renders silence);
#   - bytes sent to the terminal for one cursor move in Practice (target: at most 32), for a
#     letter changed, for one full page (the lesson picker giving way to the Practice page),
#     and while idle;
#   - the time from start to the first frame, and to the main menu.
#
#   bench/terminal_bench.sh [QUILLBY_BINARY]     (default: build/quillby)
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$root/build/quillby}")
[ -x "$binary" ] || {
    echo "no program at $binary (build it, or name it)"
    exit 2
}
command -v tmux > /dev/null || {
    echo "tmux is not installed"
    exit 2
}

work=$(mktemp -d)
socket="quillby-bench-$$"
export LANG=C.UTF-8
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null; rm -rf "$work"' EXIT

now_ns() { date +%s%N; }

# Polls the pane until it shows the text (20 seconds at most).
wait_for() {
    local end=$((SECONDS + 20))
    while ((SECONDS < end)); do
        tm capture-pane -p -t q | grep -qF -- "$1" && return 0
        sleep 0.01
    done
    echo "the screen never showed '$1'"
    exit 1
}

# Waits until the file has not grown for half a second; prints its size.
settled_size() {
    local size=-1 next
    while :; do
        sleep 0.5
        next=$(stat -c %s "$1")
        [ "$next" = "$size" ] && break
        size=$next
    done
    echo "$size"
}

# CPU time of a process in nanoseconds, all its threads.
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat" 2> /dev/null || echo 0; }
cpu_ns_all() {
    local total=0 t
    for t in /proc/"$1"/task/*; do
        total=$((total + $(awk '{print $1}' "$t/schedstat")))
    done
    echo "$total"
}

menu="I n f o     L e a r n     P r a c t i c e"

# Starts the program in a fresh 80x25 pane; $1 is put before the command (an environment).
start() {
    tm kill-server 2> /dev/null
    socket="quillby-bench-$$-$RANDOM"
    tm new-session -d -s q -x 80 -y 25 \
        "env -i HOME=$work HISTFILE= PATH=$PATH TERM=tmux-256color PS1='ready> ' bash --norc -i"
    tm set-option -g status off
    wait_for "ready>"
    rm -f "$work/pid" "$work/t0" "$work/out"
    tm send-keys -t q "cd $root && clear && sleep 0.5 && $1 sh -c 'date +%s%N > $work/t0; " \
        "echo \$\$ > $work/pid; exec $binary --terminal'" Enter
}

idle_cpu() {
    local label=$1
    start "$2"
    wait_for "$menu"
    local pid
    pid=$(cat "$work/pid")
    sleep 1 # the title settles
    local c0 t0 c1 t1
    c0=$(cpu_ns_all "$pid")
    t0=$(now_ns)
    sleep 10
    c1=$(cpu_ns_all "$pid")
    t1=$(now_ns)
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v l="$label" \
        'BEGIN { printf "CPU waiting at the menu, %s: %.3f%% of one core\n", l, 100 * c / t }'
    tm send-keys -t q Escape
}

bytes_and_start() {
    start "SDL_AUDIODRIVER=dummy"
    # The first frame: the first time the pane shows cells in colour.
    local first="" end=$((SECONDS + 20))
    while [ ! -s "$work/t0" ] && ((SECONDS < end)); do sleep 0.001; done
    while ((SECONDS < end)); do
        if tm capture-pane -p -e -t q | grep -q $'\e\['; then
            first=$(now_ns)
            break
        fi
    done
    wait_for "$menu"
    local menu_at t0
    menu_at=$(now_ns)
    t0=$(cat "$work/t0")
    echo "start to first frame: $(((first - t0) / 1000000)) ms (to the menu, after the title:" \
        "$(((menu_at - t0) / 1000000)) ms)"
    sleep 1

    tm send-keys -t q P
    wait_for "L e s s o n   2 0"
    sleep 0.5
    : > "$work/out"
    tm pipe-pane -t q -o "cat >> $work/out"
    sleep 2
    echo "bytes sent in 2 seconds of waiting at the picker: $(settled_size "$work/out")"
    tm pipe-pane -t q
    : > "$work/out"
    tm pipe-pane -t q -o "cat >> $work/out"
    tm send-keys -t q Enter
    wait_for "U s e   E N T E R"
    echo "bytes sent for one full page (the picker giving way to Practice): $(settled_size "$work/out")"
    tm pipe-pane -t q
    : > "$work/out"
    tm pipe-pane -t q -o "cat >> $work/out"
    tm send-keys -t q Right
    echo "bytes sent for one cursor move in Practice: $(settled_size "$work/out")"
    tm pipe-pane -t q
    : > "$work/out"
    tm pipe-pane -t q -o "cat >> $work/out"
    tm send-keys -t q Enter
    wait_for "t H e"
    echo "bytes sent for the first ENTER in Practice (a letter and the prompt changed):" \
        "$(settled_size "$work/out")"
    tm pipe-pane -t q
    : > "$work/out"
    tm pipe-pane -t q -o "cat >> $work/out"
    tm send-keys -t q Enter
    echo "bytes sent for the next ENTER (the letter alone): $(settled_size "$work/out")"
    tm pipe-pane -t q
    tm send-keys -t q Escape
    tm send-keys -t q Escape
}

echo "quillby terminal benchmark: $binary"
bytes_and_start
idle_cpu "no audio device" "SDL_AUDIODRIVER=none"
idle_cpu "SDL's dummy audio device" "SDL_AUDIODRIVER=dummy"
