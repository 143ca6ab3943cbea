#!/usr/bin/env bash
# Makes a package of the served web build for a school's learning platform: a zip with the
# files of build-web/web and what the platform reads first, a SCORM 1.2 or SCORM 2004 (4th
# edition) imsmanifest.xml or a cmi5 course's cmi5.xml. With a link (learn:N, practice:N or
# apply:N) the package is that one lesson or article, started there, as one activity of a
# course. With --mastery N (0 to 100) the platform is told the score that passes; without it
# the package is completed once every paragraph and article in it is done, and nothing fails.
#
# Usage: scripts/scorm.sh [--standard 1.2|2004|cmi5] [--mastery N] OUT.zip [learn:N|practice:N|apply:N]
#        (after scripts/web.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${QUILLBY_WEB_DIR:-$root/build-web/web}
usage="usage: scripts/scorm.sh [--standard 1.2|2004|cmi5] [--mastery N] OUT.zip [learn:N|practice:N|apply:N]"
standard=1.2 mastery="" args=()
while [ $# -gt 0 ]; do
    case $1 in
    --standard)
        [ $# -ge 2 ] || { echo "scorm.sh: --standard needs 1.2, 2004 or cmi5" >&2; exit 2; }
        standard=$2
        shift 2
        ;;
    --mastery)
        [ $# -ge 2 ] || { echo "scorm.sh: --mastery needs a score from 0 to 100" >&2; exit 2; }
        mastery=$2
        shift 2
        ;;
    --help | -h)
        echo "$usage"
        exit 0
        ;;
    --*)
        echo "scorm.sh: unknown option $1" >&2
        echo "$usage" >&2
        exit 2
        ;;
    *)
        args+=("$1")
        shift
        ;;
    esac
done
case $standard in
1.2 | 2004 | cmi5) ;;
*) echo "scorm.sh: the standard must be 1.2, 2004 or cmi5, not $standard" >&2; exit 2 ;;
esac
if [ -n "$mastery" ] && ! [[ $mastery =~ ^(100|[1-9]?[0-9])$ ]]; then
    echo "scorm.sh: the mastery score must be a whole number from 0 to 100, not $mastery" >&2
    exit 2
fi
if [ ${#args[@]} -lt 1 ] || [ ${#args[@]} -gt 2 ]; then
    echo "$usage" >&2
    exit 2
fi
out=$(realpath -m "${args[0]}")
link=${args[1]:-}
[ -f "$web/quillby.wasm" ] || { echo "scorm.sh: no web build in $web: run scripts/web.sh first" >&2; exit 2; }

if [ -n "$link" ] && ! [[ $link =~ ^(learn|practice|apply):([1-9][0-9]?)$ ]]; then
    echo "scorm.sh: the link must be learn:N, practice:N or apply:N, not $link" >&2
    exit 2
fi
command -v node > /dev/null || { echo "scorm.sh: node is needed (bash scripts/install-deps.sh web)" >&2; exit 2; }
case $standard in
1.2) template=imsmanifest.xml head=imsmanifest.xml ;;
2004) template=imsmanifest2004.xml head=imsmanifest.xml ;;
cmi5) template=cmi5.xml head=cmi5.xml ;;
esac

stage=$(mktemp -d "${TMPDIR:-/tmp}/quillby-scorm.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The files of the served build that a package holds (hosts/web/package.js names them, for the
# teacher's desk too), without the .gz beside each: a platform unpacks the package and serves
# its files as it serves everything.
mapfile -t files < <(node "$root/hosts/web/package.js" files)
for f in "${files[@]}"; do
    [ -f "$web/$f" ] || { echo "scorm.sh: $web/$f is missing: run scripts/web.sh again" >&2; exit 2; }
    cp "$web/$f" "$stage/"
done
version=$(sed -n 's/^project(quillby VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
node "$root/hosts/web/package.js" manifest "$root/hosts/web/$template" "$standard" "$mastery" \
    "$link" "$version" "${files[@]}" > "$stage/$head"
rm -f "$out"
# The platform's file first, as some platforms look for it there.
(cd "$stage" && cmake -E tar cf "$out" --format=zip "$head" "${files[@]}")
echo "$out: $(stat -c %s "$out") bytes"
