#!/usr/bin/env bash
# An installed Quillby finds its lessons beside itself, whatever prefix it went to, and a copy
# of the program with no lessons near it says where it looked and runs on.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/elsewhere"
cd "$work/elsewhere"
out=$("$work/prefix/bin/quillby" --check) || fail "installed --check exited $?: $out"
grep -qx '20 lessons, 10 articles, 0 errors, 0 warnings' <<<"$out" || fail "installed --check: $out"
# The lessons in British usage, by their name alone, wherever the program went.
out=$("$work/prefix/bin/quillby" --check LESSONS-UK) || fail "installed --check LESSONS-UK: $out"
grep -q "^$work/prefix/share/quillby/LESSONS-UK/LEARN.15: " <<<"$out" ||
    fail "--check LESSONS-UK did not check the installed folder: $out"
grep -qx '20 lessons, 10 articles, 0 errors, 0 warnings' <<<"$out" ||
    fail "installed --check LESSONS-UK: $out"
[ "$(cat "$work/prefix/share/quillby/LESSONS-UK/LANGUAGE")" = en-GB ] || fail "no LANGUAGE en-GB"
[ -f "$work/prefix/share/man/man6/quillby.6" ] || fail "no manual page"
[ -f "$work/prefix/share/applications/quillby.desktop" ] || fail "no desktop entry"
[ -f "$work/prefix/share/doc/quillby/lessons.md" ] || fail "no guide to writing lessons"
"$work/prefix/bin/quillby" --check "$work/prefix/share/doc/quillby/examples" | grep -q \
    '^.*/examples/LEARN.4: 2 examples, 2 paragraphs' || fail "no worked example that checks"

mkdir "$work/alone"
cp "$build/quillby" "$work/alone/"
err=$("$work/alone/quillby" --headless 2>&1 >/dev/null) || fail "a copy without lessons exited $?"
for dir in LESSONS "$work/alone/LESSONS" "$work/share/quillby/LESSONS"; do
    grep -qF "$dir" <<<"$err" || fail "the message does not name $dir: $err"
done
if "$work/alone/quillby" --check >/dev/null 2>&1; then fail "--check without lessons passed"; fi
status=0; err=$("$work/alone/quillby" --worksheet lesson 1 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "--worksheet without lessons exited $status, not 2"
grep -qF "no lessons folder found (looked for LESSONS, $work/alone/LESSONS" <<<"$err" ||
    fail "--worksheet without lessons: $err"
# A LESSONS folder with no lesson in it is used, as the first one found, and said to be empty.
mkdir -p "$work/empty/LESSONS"
err=$(cd "$work/empty" && "$work/prefix/bin/quillby" --headless 2>&1 >/dev/null) ||
    fail "an empty LESSONS exited $?"
[ "$err" = "quillby: LESSONS holds no lesson or article (LEARN.1 to LEARN.20, APPLY.1 to APPLY.10); each lesson will show a notice" ] ||
    fail "an empty LESSONS: $err"
status=0; "$work/alone/quillby" --headless --lessons '' 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "--lessons '' exited $status, not 2"
echo "install: lessons found beside the installed program; a lone copy names the folders tried"
