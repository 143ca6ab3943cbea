#!/usr/bin/env bash
# Makes a SCORM 1.2 package of the served web build, for a school's learning platform: a zip
# with its imsmanifest.xml and the files of build-web/web. With a link (learn:N, practice:N or
# apply:N) the package is that one lesson, started there, as one activity of a course.
#
# Usage: scripts/scorm.sh OUT.zip [learn:N|practice:N|apply:N]   (after scripts/web.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${QUILLBY_WEB_DIR:-$root/build-web/web}
out=$(realpath -m "${1:?usage: scripts/scorm.sh OUT.zip [learn:N|practice:N|apply:N]}")
link=${2:-}
[ -f "$web/quillby.wasm" ] || { echo "scorm.sh: no web build in $web: run scripts/web.sh first" >&2; exit 2; }

title="Quillby: capital letters" id="" parameters=""
if [ -n "$link" ]; then
    if ! [[ $link =~ ^(learn|practice|apply):([1-9][0-9]?)$ ]]; then
        echo "scorm.sh: the link must be learn:N, practice:N or apply:N, not $link" >&2
        exit 2
    fi
    kind=${BASH_REMATCH[1]} n=${BASH_REMATCH[2]}
    what=$([ "$kind" = apply ] && echo article || echo lesson)
    title="Quillby: ${kind^} $what $n" id="-$kind-$n" parameters=" parameters=\"?$kind=$n\""
fi

stage=$(mktemp -d "${TMPDIR:-/tmp}/quillby-scorm.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The files alone: a platform unpacks the package and serves them as it serves everything, so
# the .gz beside each is left out.
for f in "$web"/*; do
    [[ $f == *.gz ]] || cp "$f" "$stage"/
done
files=$(for f in "$stage"/*; do echo "      <file href=\"${f##*/}\"/>"; done)
version=$(sed -n 's/^project(quillby VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
while IFS= read -r line; do
    case $line in
    @FILES@) printf '%s\n' "$files" ;;
    *)
        line=${line//@TITLE@/$title}
        line=${line//@ID@/$id}
        line=${line//@VERSION@/$version}
        printf '%s\n' "${line//@PARAMETERS@/$parameters}"
        ;;
    esac
done < "$root/hosts/web/imsmanifest.xml" > "$stage/imsmanifest.xml"
rm -f "$out"
# The manifest first, as some platforms look for it there.
packed=(imsmanifest.xml)
for f in "$stage"/*; do
    [ "${f##*/}" = imsmanifest.xml ] || packed+=("${f##*/}")
done
(cd "$stage" && cmake -E tar cf "$out" --format=zip "${packed[@]}")
echo "$out: $(stat -c %s "$out") bytes"
