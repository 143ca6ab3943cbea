#!/usr/bin/env bash
# Pictures of the program for the README, drawn by the headless host with the window's font
# and colours (--png): the title and main menu, a Learn page, the score box and the
# correction pass, whose marks are drawn with --no-blink so that the picture shows them.
#
# Usage: bench/screenshots.sh [BUILD_DIR]    writes docs/images/*.png
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quillby
out=$root/docs/images
[ -x "$bin" ] || { echo "no $bin: build first"; exit 1; }
mkdir -p "$out"
cd "$root" # the program reads LESSONS/ from here

shot() {
    local name=$1 keys=$2
    shift 2
    "$bin" --headless --keys "$keys" --png "$out/$name.png" "$@"
    echo "$out/$name.png  ($keys $*)"
}

shot title ""
shot learn "l Enter"                              # lesson 1: the rule and its examples
shot score "p Enter Enter Space"                  # Practice: one capital of two, then SPACE
shot correction "a Enter Enter Space Esc Space Esc" --no-blink # Apply: two imperfect scores
