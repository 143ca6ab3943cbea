#!/usr/bin/env bash
# The window host under a virtual X server of its own. Keys and clicks sent with xdotool must
# bring the window to the very picture that the headless host draws (--png) for the same
# script, step after step. At the end a SIGTERM must end the program through its shutdown order
# with status 143 (128 + 15, as in the terminal), and nothing may have been printed. Then a
# run whose window another client destroys, and a run that loses its display, must each say
# so and end with status 1.
#
# Usage: window_xvfb_test.sh QUILLBY_BINARY SOURCE_DIR [LOOK_OPTION]...
# The look options (--no-blink, --contrast) are given to both runs, the window's and the
# headless host's.
set -euo pipefail

bin=$1
root=$2
look=("${@:3}")
step_timeout=30 # seconds for the window to show a step's picture

for tool in Xvfb xdotool import compare convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/install-deps.sh)"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
quillby_pid=""
keep=0
cleanup() {
    if [ -n "$quillby_pid" ]; then kill "$quillby_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
    keep=1
    echo "FAIL: $*"
    echo "pictures and logs kept in $work"
    exit 1
}

# Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients.
# 1400x1000 leaves room for a new window at scale 1 only, so that its pixels match the
# headless ones, and holds the window when it is made twice as large.
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# Xvfb turns a new client away now and then while others come and go; only such a refusal
# is tried again.
x() {
    for _ in $(seq 20); do
        "$@" 2>"$work/x.err" && return 0
        grep -q "open display\|open X server" "$work/x.err" || break
        sleep 0.1
    done
    cat "$work/x.err" >&2
    return 1
}

cd "$root"

# Each step: the headless script tokens, then '|', then what is done to the window ("key ...",
# "click COL ROW", "clicks COL,ROW ...", "resize W H"). The headless picture of all the tokens so
# far is the one the window must show after the step, at the window's size (picture_at): in a
# window of 1300x820 twice as large, with black bars of 10 pixels all round; in one of 1024x768
# in cells of 25x30 pixels, each showing the pixel under its centre, with bars of 12 and 9.
#
# The article done with the mouse alone, in the normal look (the other looks go back to the menu).
# Its capitals are clicked one after another: none is lost while the chirps play.
capitals="14,1 17,1 21,1 0,3 24,3 32,3 29,4 19,5 22,5 30,5 5,6 8,6 27,6 5,7 27,8 17,9 16,10"
article=(
    "click:8,4|click 8 4"             # the first article
    "click:${capitals// / click:}|clicks $capitals"
    "click:10,24|click 10 24"         # SPACE Score on the last row: 100%, and the fanfare
    "click:20,12|click 20 12"         # a click while the fanfare plays closes the box: the menu
)
[ ${#look[@]} -eq 0 ] || article=("Esc|key Escape")
steps=(
    "|"                               # the title and the main menu
    "Right Right|key Right Right"     # the bar moves to Practice
    "l|key l"                         # a hotkey typed as text: the lesson picker
    "Enter|key Return"                # the rule and examples of lesson 1
    "Enter|key Return"                # guided practice, the cursor cell blinking
    "Enter|key Return"                # a capital put back
    "C-Right|key ctrl+Right"          # to the next word
    "Esc|key Escape"                  # back to the title and the menu
    "click:25,0|click 25 0"           # Apply with the mouse: the article picker
    "${article[@]}"                   # the article, or back to the menu
    "|resize 1300 820"                # the menu scaled and letterboxed
    "click:1,0|click 1 0"             # Info, clicked through the scale and the bars
    "|resize 1024 768"                # the Info page filling a projector's 4:3
    "click:20,12|click 20 12"         # on to the second page, clicked through uneven cells
    "|resize 640 400"                 # the Info page at its own size again
)

# The window's size, and where the picture and its cells lie in it: width height left top
# cell-width cell-height.
size="640 400 0 0 16 16"
picture_at() {
    case "$1" in
    "640 400") echo "640 400 0 0 16 16" ;;
    "1300 820") echo "1300 820 10 10 32 32" ;;
    "1024 768") echo "1024 768 12 9 25 30" ;;
    *) fail "no picture is known for a window of $1" ;;
    esac
}

script=""
for i in "${!steps[@]}"; do
    tokens=${steps[$i]%%|*}
    script="$script $tokens"
    "$bin" --headless "${look[@]}" --keys "$script" --png "$work/want-$i.png" >/dev/null ||
        fail "headless run for step $i ($script) failed"
done

# In a sanitizer build the memory of the libraries SDL loads (D-Bus's), kept to the end and
# unloaded before the leak check can name it, would be reported; the in-process window tests
# check the host's own.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$bin" --window "${look[@]}" >"$work/stdout" 2>"$work/stderr" &
quillby_pid=$!
win=$(x timeout "$step_timeout" xdotool search --sync --name '^Quillby$' | head -n1) ||
    fail "no window appeared"
[ -n "$win" ] || fail "no window appeared"
x xdotool windowfocus --sync "$win"
geometry=$(x xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x400" ] || fail "window is $geometry, not 640x400"

send() {
    local action=$1 col row w h keys
    case "$action" in
    "") ;;
    key\ *)
        read -ra keys <<<"${action#key }"
        x xdotool key --delay 50 "${keys[@]}"
        ;;
    clicks\ *)
        for cell in ${action#clicks }; do
            x xdotool mousemove --window "$win" $((${cell%,*} * 16 + 8)) $((${cell#*,} * 16 + 8)) click 1
        done
        ;;
    click\ *)
        read -r _ col row <<<"$action"
        read -r _ _ left top cw ch <<<"$size"
        x xdotool mousemove --window "$win" $((left + col * cw + cw / 2)) \
            $((top + row * ch + ch / 2)) click 1
        ;;
    resize\ *)
        read -r _ w h <<<"$action"
        x xdotool windowmove --sync "$win" 0 0
        x xdotool windowsize --sync "$win" "$w" "$h"
        size=$(picture_at "$w $h") || exit 1
        ;;
    *) fail "unknown action $action" ;;
    esac
}

# Polls the window until it shows the wanted picture (blinking cells show in half the looks).
expect_picture() {
    local i=$1
    local deadline=$((SECONDS + step_timeout)) diff="" want="want-$i.png" w h left top cw ch
    read -r w h left top cw ch <<<"$size"
    if [ "$w $h" != "640 400" ]; then
        want="want-$i-${w}x$h.png"
        # -sample takes the pixel under each new pixel's centre, as the window does.
        convert "$work/want-$i.png" -sample "$((40 * cw))x$((25 * ch))!" -bordercolor black \
            -border "${left}x$top" "$work/$want"
    fi
    while [ $SECONDS -lt $deadline ]; do
        if import -window "$win" "png:$work/got-$i.png" 2>/dev/null; then
            diff=$(compare -metric AE "$work/$want" "$work/got-$i.png" null: 2>&1 || true)
            [ "$diff" = "0" ] && return 0
        fi
        sleep 0.1
    done
    fail "step $i (${steps[$i]}): the window differs from $want in $diff pixels"
}

for i in "${!steps[@]}"; do
    send "${steps[$i]#*|}"
    expect_picture "$i"
    echo "step $i matches: ${steps[$i]%%|*}"
done

kill -TERM "$quillby_pid"
status=0
wait "$quillby_pid" || status=$?
quillby_pid=""
[ "$status" = 143 ] || fail "SIGTERM ended the program with status $status, not 143"
[ ! -s "$work/stderr" ] || fail "messages reached standard error: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "messages reached standard output: $(cat "$work/stdout")"

# Another client destroys the window (as a task manager may): the X error ends the run with
# word of it and status 1, not an abort.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$bin" --window >"$work/stdout" 2>"$work/stderr" &
quillby_pid=$!
gone=$(x timeout "$step_timeout" xdotool search --sync --name '^Quillby$' | head -n1) ||
    fail "no window appeared for the run whose window is destroyed"
x xdotool windowclose "$gone"
status=0
wait "$quillby_pid" || status=$?
quillby_pid=""
[ "$status" = 1 ] || fail "a destroyed window ended the program with status $status, not 1"
grep -q "^quillby: the window went away" "$work/stderr" ||
    fail "no word that the window went away: $(cat "$work/stderr")"

ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$bin" --window >"$work/stdout" 2>"$work/stderr" &
quillby_pid=$!
x timeout "$step_timeout" xdotool search --sync --name '^Quillby$' >/dev/null ||
    fail "no second window appeared"
kill "$xvfb_pid"
xvfb_pid=""
status=0
wait "$quillby_pid" || status=$?
quillby_pid=""
[ "$status" = 1 ] || fail "losing the display ended the program with status $status, not 1"
grep -qx "quillby: the display went away ($DISPLAY)" "$work/stderr" ||
    fail "no word that the display went away: $(cat "$work/stderr")"
echo "PASS"
