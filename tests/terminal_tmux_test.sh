#!/usr/bin/env bash
# The terminal host in a real terminal: the program runs in tmux, keys are typed with send-keys
# and the screen is read with capture-pane. Every wait polls the pane until the text shows (or a
# generous deadline passes); nothing sleeps a fixed time.
#
#   terminal_tmux_test.sh QUILLBY_BINARY SOURCE_DIR [CASE...]
#
# The cases are the functions case_NAME below, each with what it shows; ctest makes one test of
# each (tests/CMakeLists.txt reads their names from here). Without a case, all run.
set -u

binary=$(realpath "$1")
root=$(realpath "$2")
shift 2
cases=("$@")

command -v tmux > /dev/null || {
    echo "tmux is not installed"
    exit 77
}

work=$(mktemp -d)
socket=""
servers=0
deadline_s=30
export LANG=C.UTF-8 # tmux itself speaks UTF-8; the program gets what each case gives it

tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    [ -n "$socket" ] && tm kill-server 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
current=""
fail() {
    echo "FAIL [$current]: $*"
    echo "--- the pane shows:"
    tm capture-pane -p -t q 2> /dev/null
    echo "---"
    failures=$((failures + 1))
    return 1
}

screen() { tm capture-pane -p -t q | sed 's/ *$//'; }
# The pane with its attributes as escape sequences.
screen_attrs() { tm capture-pane -p -e -t q; }
# Whether the pane shows this SGR attribute (1 bold, 5 blink, 7 reverse) anywhere.
shows_attr() { screen_attrs | grep -qE $'\e\\[([0-9]+;)*'"$1"'m'; }

# Waits until the pane shows this text somewhere.
wait_for() {
    local text=$1 end=$((SECONDS + deadline_s))
    while ((SECONDS < end)); do
        screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "the screen never showed '$text'"
}

# Waits until the pane no longer shows this text.
wait_gone() {
    local text=$1 end=$((SECONDS + deadline_s))
    while ((SECONDS < end)); do
        screen | grep -qF -- "$text" || return 0
        sleep 0.05
    done
    fail "the screen still shows '$text'"
}

# Waits until the whole pane is exactly the expected text (trailing blanks aside).
wait_screen() {
    local expected=$1 end=$((SECONDS + deadline_s))
    while ((SECONDS < end)); do
        [ "$(screen)" == "$(cat "$expected")" ] && return 0
        sleep 0.05
    done
    fail "the screen is not as expected; diff expected actual:"
    screen | diff "$expected" - | head -40
    return 1
}

# A cell is two columns wide on an 80-column terminal: "Main Menu" shows as "M a i n   M e n u".
spaced() { sed 's/./& /g; s/ $//' <<< "$1"; }

# A screen of one column a cell as two columns show it: blocks, shades and horizontal lines
# twice, a corner or junction followed by the line it sends to the right, anything else
# followed by a blank.
widen() {
    sed 's/./&\x01/g' |
        sed 's/\([█▀▄▌▐░▒▓─═]\)\x01/\1\1/g; s/\([┌└├┬┴┼╓╙╟╥╨╫]\)\x01/\1─/g' |
        sed 's/\([╔╚╠╦╩╬╒╘╞╤╧╪]\)\x01/\1═/g; s/\x01/ /g; s/ *$//'
}

# The screen the headless host shows after these keys: rows of the dump, trailing blanks aside,
# in two columns a cell when `wide` is set.
wide=""
expected_screen() {
    local keys=$1 out=$2
    shift 2
    (cd "$root" && "$binary" --headless "$@" --keys "$keys" --dump "$work/dump.txt") || return 1
    if [ -n "$wide" ]; then
        sed -n '1,25p' "$work/dump.txt" | widen > "$out"
    else
        sed -n '1,25p' "$work/dump.txt" | sed 's/ *$//' > "$out"
    fi
}

# A fresh tmux server with one pane running a plain shell whose prompt is "ready>"; $4, if
# given, is more of the shell's environment (NAME=VALUE).
start_shell() {
    local cols=$1 rows=$2 term=$3 more=${4:-}
    # A new server each time: one that is still shutting down keeps its socket a while.
    [ -n "$socket" ] && tm kill-server 2> /dev/null
    servers=$((servers + 1))
    socket="quillby-test-$$-$servers"
    rm -f "$work/before" "$work/after" "$work/pid" "$work/suspended"
    typed=""
    tm new-session -d -s q -x "$cols" -y "$rows" \
        "env -i HOME=$work HISTFILE= PATH=$PATH TERM=$term $more PS1='ready> ' bash --norc --noprofile -i"
    tm set-option -g status off
    wait_for "ready>"
}

# Starts the program from the repository root, noting the terminal's modes before and after,
# its exit status and its process id. $1 goes before the command, $2 after it.
run_program() {
    local before=$1 after=${2:-}
    tm send-keys -t q "cd $root && ulimit -c 0 && stty -a > $work/before; clear; " \
        "sh -c 'echo \$\$ > $work/pid; exec $before $binary --terminal $after'; " \
        "echo status=\$?; stty -a > $work/after" Enter
}

# Types the keys of a script one step at a time; after each step the screen must be exactly
# the headless host's after all keys typed since the start (run with the options given after
# the steps).
typed=""
follow_headless() {
    local -n steps_=$1
    shift
    local step
    for step in "${steps_[@]}"; do
        typed="${typed:+$typed }$step"
        expected_screen "$typed" "$work/expected" "$@" || {
            fail "the headless run with '$typed' failed"
            return
        }
        # shellcheck disable=SC2046,SC2001 # one send-keys argument a key; tmux calls ESC Escape
        [ -n "$step" ] && tm send-keys -t q $(sed 's/\bEsc\b/Escape/g' <<< "$step")
        wait_screen "$work/expected" || return
    done
}

program_pid() { cat "$work/pid"; }

# The program ended: the shell's prompt is back, the status is the one expected, and the
# terminal's modes are exactly what they were.
expect_clean_exit() {
    local status=$1
    wait_for "status=$status" || return 1
    wait_for "ready>" || return 1
    local end=$((SECONDS + deadline_s))
    while [ ! -s "$work/after" ] && ((SECONDS < end)); do sleep 0.05; done
    diff "$work/before" "$work/after" > /dev/null || fail "stty -a differs after the run:" ||
        diff "$work/before" "$work/after"
}

# --contrast: the screen in colours of the 256-colour palette; a terminal of fewer colours is
# refused with a message that names it, before the screen is taken.
case_contrast() {
    start_shell 40 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy" --contrast
    local steps=("" "l")
    follow_headless steps || return
    shows_attr '48;5;[0-9]+' || fail "no backgrounds from the 256-colour palette" || return
    tm send-keys -t q Escape
    wait_for "Info  Learn" || return
    tm send-keys -t q Escape
    expect_clean_exit 0 || return
    start_shell 80 25 xterm
    run_program "" --contrast
    expect_clean_exit 2 || return
    screen | grep -q "quillby: the terminal type xterm cannot show --contrast" ||
        fail "no one-line error for --contrast on 8 colours"
}

# The cursor in Apply shows on dark grey, a bright background, and nothing blinks.
apply_shows_steady_marks() {
    local steps=("" "a" "Enter")
    follow_headless steps || return
    shows_attr '(100|48;5;8)' || fail "no bright background for the cursor" || return
    shows_attr 5 && fail "a cell blinks" && return
    tm send-keys -t q Escape
    wait_for "Info  Learn" || return
    tm send-keys -t q Escape
    expect_clean_exit 0
}

# --no-blink: the steady look.
case_no_blink() {
    start_shell 40 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy" --no-blink
    apply_shows_steady_marks
}

# A terminal whose terminfo has no blink attribute, and one that may not blink in colour (its
# no_color_video holds blink): the steady look without being asked, since blinking marks would
# look like every other letter there.
case_terminal_without_blink() {
    local info=$work/terminfo
    mkdir -p "$info"
    # The entry's name is on its first line that is not a comment.
    infocmp -x tmux-256color | sed '/^[^#[:space:]]/s/^[^|,]*/quillby-noblink/; s/\bblink=[^,]*, *//' \
        > "$info/a.src"
    infocmp -x tmux-256color | sed '/^[^#[:space:]]/s/^[^|,]*/quillby-ncv/; s/\bncv#[0-9]*, *//' \
        > "$info/b.src"
    printf '\tncv#8,\n' >> "$info/b.src"
    tic -x -o "$info" "$info/a.src" && tic -x -o "$info" "$info/b.src" ||
        fail "tic could not make the test's terminfo entries" || return
    local term
    for term in quillby-noblink quillby-ncv; do
        start_shell 40 25 "$term" "TERMINFO=$info"
        run_program "env SDL_AUDIODRIVER=dummy"
        apply_shows_steady_marks || return
    done
}

# 80x25: two columns a cell.
case_wide() {
    start_shell 80 25 tmux-256color
    run_program ""
    wide=1
    # The title with the menu bar over it; Practice and its lesson picker; lesson 1; one ENTER
    # on its first letter; Ctrl+Right to the next word and ENTER; the score box.
    local steps=("" "P" "Enter" "Enter" "C-Right Enter" "Space")
    follow_headless steps
    local followed=$?
    wide=""
    ((followed == 0)) || return
    # On through the score box, ESC back to the menu, ESC again quits.
    tm send-keys -t q Enter
    wait_gone "$(spaced "Press any key to continue")" || return
    tm send-keys -t q Escape
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    [ "$(tm display -p -t q '#{cursor_flag}')" = 0 ] || fail "the cursor shows while parked" ||
        return
    tm send-keys -t q Escape
    expect_clean_exit 0 || return
    # Nothing of the program is left on the screen, and the cursor is back.
    screen | grep -qF "$(spaced "Practice")" && fail "the program's screen was left behind" && return
    [ "$(tm display -p -t q '#{cursor_flag}')" = 1 ] || fail "the cursor did not come back"
}

# 40x25 with --narrow: compared cell for cell with the headless host's dump.
case_narrow() {
    start_shell 40 25 xterm-256color
    run_program "env SDL_AUDIODRIVER=dummy"
    local steps=("" "P" "Enter")
    follow_headless steps || return
    # The cell under the paragraph cursor blinks.
    shows_attr 5 || fail "nothing blinks in Practice" || return
    # Practice on to the score box and back to the menu; both Info pages; a Learn page; an
    # article in Apply; then Q quits.
    steps=("Enter" "End Home Right Right Right Enter" "Space" "Enter" "Esc"
        "I" "Enter" "Enter" "L" "Enter" "Esc" "A" "Enter" "Esc")
    follow_headless steps || return
    tm send-keys -t q Q
    expect_clean_exit 0
}

# TERM=linux has 8 colours and 64 pairs: the same cells, bright foregrounds in bold.
case_colours8() {
    start_shell 40 25 linux
    run_program "env SDL_AUDIODRIVER=dummy"
    local steps=("" "P" "Enter")
    follow_headless steps || return
    shows_attr 1 || fail "no bold for the bright colours" || return
    tm send-keys -t q Escape
    wait_for "Info  Learn" || return
    tm send-keys -t q Escape
    expect_clean_exit 0 || return
    # The Linux console keeps no screen apart for programs: the last picture is cleared.
    screen | grep -qF "Info  Learn" && fail "the program's screen was left behind"
}

# Into Practice and back out, each screen as the headless host shows it in mode 7.
mono_practice_then_quit() {
    local steps=("P" "Enter")
    follow_headless steps --mono --no-mouse || return
    tm send-keys -t q Escape
    wait_for "Info  Learn" || return
    tm send-keys -t q Escape
    expect_clean_exit 0
}

# A terminal without colours: the program starts as on a monochrome display (mode 7) and maps
# its own attributes; the terminal shows them as normal, bold, reverse and blink.
case_mono() {
    start_shell 40 25 vt100
    run_program "env SDL_AUDIODRIVER=dummy"
    local steps=("")
    follow_headless steps --mono --no-mouse || return
    shows_attr 7 || fail "the menu bar is not in reverse" || return
    shows_attr '[34][0-7]' && fail "colours on a terminal without them" && return
    mono_practice_then_quit
}

# --mono on a colour terminal shows the screen as a display without colour does.
case_mono_option() {
    start_shell 40 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy" --mono
    local steps=("")
    follow_headless steps --mono --no-mouse || return
    shows_attr '(3[0-6]|4[1-7])' && fail "colours other than grey on black with --mono" && return
    mono_practice_then_quit
}

# The screen is centred: in one column a cell with --narrow, in two on a larger terminal.
case_centred() {
    start_shell 80 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy" --narrow
    wait_for "                     Info  Learn  Practice  Apply  Quit" || return
    screen | head -1 | grep -q "^                     Info  Learn" || fail "not centred" || return
    tm send-keys -t q Escape
    expect_clean_exit 0 || return
    current="centred 100x30"
    start_shell 100 30 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy"
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    [ "$(screen | sed -n 3p)" == "          $(spaced " Info  Learn  Practice  Apply  Quit")" ] ||
        fail "not centred in 100x30" || return
    tm send-keys -t q Escape
    expect_clean_exit 0
}

# Each way a signal ends the run gives the terminal back; a crash, and any other signal that
# ends a process (a CPU-time limit's XCPU, a USR1 sent by mistake), dies of its signal.
case_signals() {
    local sig status
    for sig in INT TERM HUP QUIT SEGV ABRT USR1 PIPE XCPU; do
        current="signals $sig"
        start_shell 80 25 tmux-256color
        run_program "env SDL_AUDIODRIVER=dummy"
        wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
        kill -"$sig" "$(program_pid)"
        status=$((128 + $(kill -l "$sig")))
        expect_clean_exit "$status" || return
    done
    current="signals Ctrl+C"
    start_shell 80 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy"
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    tm send-keys -t q C-c
    expect_clean_exit 130
}

# A results file that another process holds a lock on (an office program that has it open): a
# row waits for the lock a few seconds at most, and a stop signal ends the wait, writing nothing.
case_results_lock() {
    current="results lock"
    local file=$work/class.csv pid holder
    echo "time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed" > "$file"
    python3 -c 'import fcntl, sys, time
f = open(sys.argv[1]); fcntl.lockf(f, fcntl.LOCK_SH); open(sys.argv[1] + ".held", "w").close()
time.sleep(60)' "$file" &
    holder=$!
    local end=$((SECONDS + deadline_s))
    while [ ! -e "$file.held" ] && ((SECONDS < end)); do sleep 0.05; done
    start_shell 80 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy" "--results $file --pupil ann"
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || { kill "$holder"; return 1; }
    pid=$(program_pid)
    tm send-keys -t q p Enter Space
    # The row waits for the lock: the program sleeps between its tries.
    end=$((SECONDS + deadline_s))
    until grep -q nanosleep "/proc/$pid/wchan" 2> /dev/null || ((SECONDS >= end)); do sleep 0.02; done
    kill -TERM "$pid"
    expect_clean_exit 143
    kill "$holder"
    [ "$(wc -l < "$file")" -eq 1 ] || fail "a row was written after the stop: $(cat "$file")"
}

# Ctrl+Z gives the terminal back; fg brings the screen back as it was.
case_suspend() {
    start_shell 80 25 tmux-256color
    tm send-keys -t q "cd $root && stty -a > $work/before; $binary --terminal; stty -a > $work/after" Enter
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    tm send-keys -t q P
    wait_for "$(spaced "Lesson 20")" || return
    tm send-keys -t q C-z
    wait_for "Stopped" && wait_for "ready>" || return
    tm send-keys -t q "stty -a > $work/suspended" Enter
    local end=$((SECONDS + deadline_s))
    while [ ! -s "$work/suspended" ] && ((SECONDS < end)); do sleep 0.05; done
    diff "$work/before" "$work/suspended" > /dev/null || fail "stty -a differs while suspended" ||
        return
    tm send-keys -t q "fg" Enter
    wait_for "$(spaced "Lesson 20")" && wait_gone "Stopped" || return
    tm send-keys -t q Escape
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    tm send-keys -t q Escape
    wait_for "ready>" || return
    end=$((SECONDS + deadline_s))
    while [ ! -s "$work/after" ] && ((SECONDS < end)); do sleep 0.05; done
    diff "$work/before" "$work/after" > /dev/null || fail "stty -a differs after the run"
}

# The word being read aloud on the Learn page: black on light grey among the rule and examples.
read_word() { screen_attrs | sed -n 2,12p | grep -o $'\e\\[30m\e\\[47m[^\e]*' | sed 's/.*m//'; }

# Without an audio device, R on the Learn page says that the sound device is missing (the voice
# is installed), on the prompt row until the next key, which then does what it always does.
case_read_without_device() {
    start_shell 40 25 xterm-256color
    run_program "env SDL_AUDIODRIVER=no-such-driver" --narrow
    wait_for "Info  Learn" || return
    tm send-keys -t q l Enter
    wait_for "Examples" || return
    tm send-keys -t q r
    wait_for "No sound device to read aloud" || return
    tm send-keys -t q Escape
    wait_gone "No sound device" || return
    tm send-keys -t q Escape Escape
    expect_clean_exit 0
}

# A reading aloud that Ctrl+Z interrupts ends there: after fg the word marked is the one the
# suspend found, and then the page comes back unmarked, though the slow reading had many words
# to go.
case_suspend_reading() {
    start_shell 40 25 xterm-256color
    tm send-keys -t q "cd $root && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw " \
        "$binary --terminal --narrow --speech-rate 80; echo ended" Enter
    wait_for "Info  Learn" || return
    tm send-keys -t q l Enter
    wait_for "Examples" || return
    tm send-keys -t q r
    local end=$((SECONDS + deadline_s))
    until [ -n "$(read_word)" ] || ((SECONDS >= end)); do sleep 0.05; done
    [ -n "$(read_word)" ] || fail "no word is marked while reading" || return
    tm send-keys -t q C-z
    wait_for "Stopped" && wait_for "ready>" || return
    tm send-keys -t q "fg" Enter
    wait_for "Examples" || return
    local first="" word
    end=$((SECONDS + deadline_s))
    while ((SECONDS < end)); do
        word=$(read_word)
        [ -z "$word" ] && break
        [ -z "$first" ] && first=$word
        [ "$word" = "$first" ] || fail "the reading went on after fg: '$first', then '$word'" ||
            return
        sleep 0.05
    done
    [ -z "$(read_word)" ] || fail "the word '$(read_word)' stays marked" || return
    tm send-keys -t q Escape
    wait_for "Info  Learn" || return
    tm send-keys -t q Escape
    wait_for "ended" || return
}

# Too small a window shows a notice; the screen comes back once it is large enough, in the
# cell width that fits.
case_resize() {
    start_shell 80 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy"
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    tm resize-window -t q -x 30 -y 20
    wait_for "Please make this window" || return
    wait_for "at least 40 x 24." || return # one row short shows the screen too
    tm send-keys -t q P # typed unseen: dropped
    tm resize-window -t q -x 50 -y 25
    wait_for "      Info  Learn  Practice  Apply  Quit" || return
    tm resize-window -t q -x 80 -y 25
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    tm send-keys -t q Escape
    expect_clean_exit 0
}

# A left press and release on "Practice" in the menu bar opens the picker; the press comes
# in either encoding: X10 from a terminal that knows no other, SGR as the host asks for.
case_mouse() {
    local term
    for term in tmux-256color xterm-256color; do
        current="mouse $term"
        start_shell 80 25 "$term"
        run_program "env SDL_AUDIODRIVER=dummy"
        wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
        # Cell (15, 0) is terminal column 30 (0-based): the encodings count from 1.
        if [ "$term" = tmux-256color ]; then
            tm send-keys -t q -H 1b 5b 4d 20 3f 21 1b 5b 4d 23 3f 21
        else
            tm send-keys -t q -l $'\e[<0;31;1M\e[<0;31;1m'
        fi
        wait_for "$(spaced "Lesson 20")" || return
        tm send-keys -t q Escape
        wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
        tm send-keys -t q Escape
        expect_clean_exit 0 || return
    done
}

# Pointing at a lesson in the Learn picker moves the bar there, at 80x25, 80x24 and with
# --narrow: a burst of moves ends where the last one points. The terminal reports every move
# (any-event tracking, SGR coordinates) only while the program has the screen: not while it
# is suspended, nor after it ends.
case_pointer_motion() {
    local size cols rows narrow col row menu wide # wide: read by expected_screen
    for size in 80x25 80x24 40x25; do
        current="pointer_motion $size"
        cols=${size%x*} rows=${size#*x} narrow="" wide=1
        menu=$(spaced "Info  Learn")
        [ "$size" = 40x25 ] && narrow=--narrow wide="" menu="Info  Learn"
        start_shell "$cols" "$rows" xterm-256color
        run_program "env SDL_AUDIODRIVER=dummy" "$narrow"
        wait_for "$menu" || return
        [ "$(tm display -p -t q '#{mouse_any_flag}#{mouse_sgr_flag}')" = 11 ] ||
            fail "the terminal was not asked for every move in SGR" || return
        tm send-keys -t q l
        # The moves come once the picker is up: a pointer resting where it is as the page shows
        # points at nothing yet.
        if [ -n "$narrow" ]; then wait_for "Lesson 20" || return; else wait_for "$(spaced "Lesson 20")" || return; fi
        # Cell (5, 21) and then cell (27, 9), where "Lesson 14" is: a cell is two columns wide
        # at 80 columns; at 24 rows the picker leaves out its last row, not its first.
        local half=$((cols == 80 ? 2 : 1))
        col=$((27 * half + 1)) row=10
        tm send-keys -t q -l $'\e[<35;'"$((5 * half + 1))"';22M'$'\e[<35;'"$col;$row"'M'
        expected_screen "l move:27,9" "$work/expected" || return
        [ "$rows" = 24 ] && sed -i '$d' "$work/expected"
        wait_screen "$work/expected" || return
        tm send-keys -t q Escape
        wait_for "$menu" || return
        tm send-keys -t q Escape
        expect_clean_exit 0 || return
        [ "$(tm display -p -t q '#{mouse_any_flag}#{mouse_sgr_flag}')" = 00 ] ||
            fail "mouse reporting left on after the run" || return
    done
    current="pointer_motion suspend" menu=$(spaced "Info  Learn")
    start_shell 80 25 xterm-256color
    tm send-keys -t q "cd $root && SDL_AUDIODRIVER=dummy $binary --terminal; echo ended" Enter
    wait_for "$menu" || return
    tm send-keys -t q C-z
    wait_for "Stopped" && wait_for "ready>" || return
    [ "$(tm display -p -t q '#{mouse_any_flag}')" = 0 ] ||
        fail "moves are still reported while suspended" || return
    tm send-keys -t q "fg" Enter
    wait_for "$menu" || return
    [ "$(tm display -p -t q '#{mouse_any_flag}')" = 1 ] ||
        fail "moves are not reported after resuming" || return
    tm send-keys -t q Escape
    wait_gone "$menu" && wait_for "ready>" || return
    [ "$(tm display -p -t q '#{mouse_any_flag}')" = 0 ] || fail "mouse reporting left on"
}

# The pointer is the first input, on the menu and on each page --start opens: the page stays
# whole, cell for cell, when it moves and when it clicks where nothing acts (cell (38, 0),
# right of the menu's entries); curses' own first clear comes before the first frame.
case_pointer_first() {
    local start args
    for start in menu learn:1 practice:1 apply:1; do
        current="pointer_first $start" wide=1 args=()
        [ "$start" != menu ] && args=(--start "$start")
        start_shell 80 25 xterm-256color
        run_program "env SDL_AUDIODRIVER=dummy" "${args[*]}"
        expected_screen "" "$work/expected" "${args[@]}" || return
        wait_screen "$work/expected" || return
        # Cell (5, 12): terminal column 11 and row 13, counted from 1.
        tm send-keys -t q -l $'\e[<35;11;13M'
        expected_screen "move:5,12" "$work/expected" "${args[@]}" || return
        wait_screen "$work/expected" || return
        tm send-keys -t q -l $'\e[<0;77;1M\e[<0;77;1m'
        expected_screen "move:5,12 click:38,0" "$work/expected" "${args[@]}" || return
        wait_screen "$work/expected" || return
        kill -TERM "$(program_pid)"
        expect_clean_exit 143 || return
    done
}

# 80x24, the size most terminals open at: the program starts and every screen shows all a child
# needs. The lesson list keeps its caption on the top row and leaves out the blank last row;
# Practice leaves out its blank top row and keeps its action row, where a click asks for the
# score.
case_size_80x24() {
    current="80x24"
    start_shell 80 24 xterm-256color
    run_program "env SDL_AUDIODRIVER=dummy"
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    screen | grep -qF "larger" && fail "asks for a larger window" && return
    tm send-keys -t q p
    wait_for "$(spaced "The first word of a sentence")" || return
    wait_for "$(spaced "Main Menu")" || return
    tm send-keys -t q Enter
    wait_for "$(spaced "Use ENTER to make your corrections")" || return
    wait_for "$(spaced "F1 Help SPACE Score ESC Back")" || return
    # Cell 16, in "Score", is terminal column 33 counted from 1; the action row is the
    # terminal's last row, 24.
    tm send-keys -t q -l $'\e[<0;33;24M\e[<0;33;24m'
    wait_for "$(spaced "Your score is")" || return
    tm send-keys -t q x
    wait_gone "$(spaced "Your score is")" || return
    tm send-keys -t q Escape
    wait_for "$(spaced " Info  Learn  Practice  Apply  Quit")" || return
    tm send-keys -t q Escape
    expect_clean_exit 0 || return
}

# --terminal with standard input from a file or closed: a one-line error before the screen
# starts, the terminal untouched.
case_input_not_a_terminal() {
    local how
    for how in "< /dev/null" "<&-"; do
        current="input_not_a_terminal $how"
        start_shell 80 25 tmux-256color
        tm send-keys -t q "cd $root && stty -a > $work/before; clear; " \
            "SDL_AUDIODRIVER=dummy $binary --terminal $how; echo status=\$?; " \
            "stty -a > $work/after" Enter
        expect_clean_exit 2 || return
        screen | grep -q "quillby: --terminal reads the keys from the terminal" ||
            fail "no one-line error for input that is not a terminal"
    done
}

# Shrunk below the screen and grown again on every kind of screen: the notice comes, and the
# same screen comes back, cell for cell, and the run goes on.
case_resize_everywhere() {
    start_shell 80 25 tmux-256color
    run_program "env SDL_AUDIODRIVER=dummy"
    wide=1
    # The menu, a picker, the Learn page, guided practice, Practice, the score box, Apply, the
    # correction pass, the Info pages.
    local steps=("" "L" "Enter" "Left Enter" "Right Enter" "Esc" "P" "Enter" "Enter Space"
        "Enter Esc" "A" "Enter" "Space" "Enter Space" "Enter" "Right Right Enter")
    local step
    for step in "${steps[@]}"; do
        # shellcheck disable=SC2034 # read by name in follow_headless
        local one=("$step")
        follow_headless one || break
        tm resize-window -t q -x 60 -y 20
        wait_for "Please make this window" || break
        tm resize-window -t q -x 80 -y 25
        wait_screen "$work/expected" || break
    done
    wide=""
}

# A terminal that cannot place the cursor: a one-line error, status 2, the terminal untouched.
case_dumb() {
    start_shell 80 25 dumb
    run_program ""
    expect_clean_exit 2 || return
    screen | grep -q "quillby: the terminal type dumb cannot place the cursor" ||
        fail "no one-line error for TERM=dumb"
}

[ ${#cases[@]} -eq 0 ] && mapfile -t cases < <(declare -F | sed -n 's/^declare -f case_//p')
for c in "${cases[@]}"; do
    declare -F "case_$c" >/dev/null || {
        echo "no case $c"
        exit 2
    }
    current=$c
    "case_$c" || true
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all terminal cases passed: ${cases[*]}"
