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

title="Quillby: capital letters" id="" query=""
if [ -n "$link" ]; then
    if ! [[ $link =~ ^(learn|practice|apply):([1-9][0-9]?)$ ]]; then
        echo "scorm.sh: the link must be learn:N, practice:N or apply:N, not $link" >&2
        exit 2
    fi
    kind=${BASH_REMATCH[1]} n=${BASH_REMATCH[2]}
    what=$([ "$kind" = apply ] && echo article || echo lesson)
    title="Quillby: ${kind^} $what $n" id="-$kind-$n" query="?$kind=$n"
fi

# The mastery score as each standard says it.
parameters="" mastery_xml="" moveon=Completed cmi5_mastery=""
[ -n "$query" ] && parameters=" parameters=\"$query\""
if [ -n "$mastery" ]; then
    scaled=$(awk -v m="$mastery" 'BEGIN { printf "%.2f", m / 100 }')
    case $standard in
    1.2) mastery_xml="        <adlcp:masteryscore>$mastery</adlcp:masteryscore>" ;;
    2004)
        mastery_xml="        <imsss:sequencing>
          <imsss:objectives>
            <imsss:primaryObjective objectiveID=\"quillby-mastery\" satisfiedByMeasure=\"true\">
              <imsss:minNormalizedMeasure>$scaled</imsss:minNormalizedMeasure>
            </imsss:primaryObjective>
          </imsss:objectives>
        </imsss:sequencing>"
        ;;
    cmi5) cmi5_mastery=" masteryScore=\"$scaled\"" moveon=CompletedAndPassed ;;
    esac
fi
case $standard in
1.2) template=$root/hosts/web/imsmanifest.xml head=imsmanifest.xml ;;
2004) template=$root/hosts/web/imsmanifest2004.xml head=imsmanifest.xml ;;
cmi5) template=$root/hosts/web/cmi5.xml head=cmi5.xml ;;
esac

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
    @MASTERY@) [ -z "$mastery_xml" ] || printf '%s\n' "$mastery_xml" ;;
    *)
        line=${line//@TITLE@/$title}
        line=${line//@ID@/$id}
        line=${line//@VERSION@/$version}
        line=${line//@QUERY@/$query}
        line=${line//@MOVEON@/$moveon}
        line=${line//@MASTERY@/$cmi5_mastery}
        printf '%s\n' "${line//@PARAMETERS@/$parameters}"
        ;;
    esac
done < "$template" > "$stage/$head"
rm -f "$out"
# The platform's file first, as some platforms look for it there.
packed=("$head")
for f in "$stage"/*; do
    [ "${f##*/}" = "$head" ] || packed+=("${f##*/}")
done
(cd "$stage" && cmake -E tar cf "$out" --format=zip "${packed[@]}")
echo "$out: $(stat -c %s "$out") bytes"
