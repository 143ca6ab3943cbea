#!/usr/bin/env bash
# The layer rule, read from the #include lines of every C++ file under ROOT (the source tree):
#   program code (sound/ screen/ window/ menu/ lessons/ shell/, in that order, lowest first)
#     includes headers of its own folder and of the folders below it, platform/pc.h, base/ and
#     the C++ standard library, nothing else: no folder above it (no exception), no other
#     platform/ header, no host, no tools/ or app/, no OS or library header. A folder's
#     internal.h is for its own files;
#   base/ (text helpers that every layer may use) includes base/ and the C++ standard library,
#     but for its opener of regular files (base/regular_file.cpp), which opens them with the
#     POSIX file headers;
#   the PC (platform/) includes platform/ headers, base/ and the C++ standard library only;
#   a host (hosts/NAME/) includes, of the project's own headers, only platform/host.h, its own
#     folder, hosts/common/ and base/ (hosts/common/ only itself, base/ and platform/host.h); OS
#     and library headers are the hosts' business;
#   the teachers' tools (tools/) include program code, the PC, base/ and any system header, but
#     no host and nothing of app/;
#   app/ (the entry points and the command line) may include every layer;
#   neither may include a folder's internal.h or platform/test_hooks.h, which is the tests'.
# tests/, bench/ and the fuzz targets (*_fuzz.cpp, beside what they exercise) are outside the
# layers. Each breach is printed as FILE:LINE: the include and the rule it breaks; the exit
# status is 1 when there is one, 2 when ROOT holds no C++ file.
# Usage: tests/layers_test.sh ROOT
#        tests/layers_test.sh --expect FINDINGS TREE   (the check's own test: TREE holds the
#        files of a source tree, each after a line "=== PATH"; it must break the rule exactly
#        as FINDINGS lists)
set -euo pipefail

if [ "${1:-}" = --expect ]; then
    expected=${2:?} bundle=${3:?}
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    out=""
    while IFS= read -r line; do
        if [[ $line == "=== "* ]]; then
            out="$tree/${line#=== }"
            mkdir -p "$(dirname "$out")"
            : >"$out"
        elif [ -n "$out" ]; then
            printf '%s\n' "$line" >>"$out"
        fi
    done <"$bundle"
    status=0
    found=$(bash "$0" "$tree" 2>/dev/null) || status=$?
    if [ "$status" -ne 1 ]; then
        echo "layers: the check passed the tree of $bundle (status $status), which breaks the rule" >&2
        exit 1
    fi
    if ! diff -u "$expected" <(printf '%s\n' "$found"); then
        echo "layers: the findings on the tree of $bundle differ from $expected" >&2
        exit 1
    fi
    exit 0
fi

root=${1:?usage: layers_test.sh ROOT}
cd "$root"

# The program's folders in their order, lowest first: each may include the ones before it.
program_dirs="sound screen window menu lessons shell"

# The headers of the C++20 standard library, C headers in their <cname> form included.
std_headers=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat
 charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
 condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
 ctime cuchar cwchar cwctype deque exception execution expected filesystem format forward_list
 fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
 limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
 random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
 sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
 tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
 vector version "
std_headers=${std_headers//$'\n'/ } # one line
is_std() { [[ " $std_headers " == *" $1 "* ]]; }

is_program_header() {
    local d
    for d in $program_dirs; do [[ $1 == "$d/"* ]] && return 0; done
    return 1
}

# The place of a program folder in the order, from 0 (the lowest).
rank_of() {
    local d i=0
    for d in $program_dirs; do
        [ "$d" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
}

# The layer of a file, by its folder: program:DIR, base, platform, host:NAME, tools, app, or none.
layer_of() {
    local d
    [[ $1 == *_fuzz.cpp ]] && { echo none; return; }
    for d in $program_dirs; do [[ $1 == "$d/"* ]] && { echo "program:$d"; return; }; done
    case $1 in
    base/*) echo base ;;
    platform/*) echo platform ;;
    hosts/*/*) local rest=${1#hosts/}; echo "host:${rest%%/*}" ;;
    tools/*) echo tools ;;
    app/*) echo app ;;
    *) echo none ;;
    esac
}

# The rule a program folder's include of program header $2 breaks, or nothing: $1 the folder.
order_breach() {
    local own=$1 name=$2 other=${2%%/*}
    if [ "$other" != "$own" ] && [ "${name#*/}" = internal.h ]; then
        echo "$name is $other/'s own; $own/ uses its interface"
    elif [ "$(rank_of "$other")" -gt "$(rank_of "$own")" ]; then
        echo "$own/ lies below $other/ in the program's order, lowest first: ${program_dirs// /, }"
    fi
}

# What neither the tools nor the entry points may include: a folder's own helpers, the tests'
# hooks. $1 the header, $2 who includes it.
private_breach() {
    if [[ $1 == */internal.h ]]; then
        echo "$1 is ${1%internal.h}'s own; $2 uses its interface"
    elif [ "$1" = platform/test_hooks.h ]; then
        echo "platform/test_hooks.h is for tests only"
    fi
}

# The one open of a file that must be a regular one (the PC's disk, the outputs), with the POSIX
# file calls: it never waits and judges the file opened. Nothing else below the hosts reaches
# the OS.
file_opener=base/regular_file.cpp
file_headers="fcntl.h sys/stat.h unistd.h"

# The rule an include breaks, or nothing. $1 layer, $2 '<' or '"', $3 the header's name, $4
# the including file.
breach() {
    local layer=$1 kind=$2 name=$3 file=$4
    case $layer in
    program:*)
        if [ "$kind" = '<' ]; then
            is_std "$name" ||
                echo "program code uses only the C++ standard library, no OS or library header"
        elif [[ $name == hosts/* ]]; then
            echo "program code never includes a host"
        elif [[ $name == app/* || $name == tools/* ]]; then
            echo "program code never includes the entry points (app/) or the teachers' tools (tools/)"
        elif [[ $name == platform/* && $name != platform/pc.h ]]; then
            echo "program code reaches the PC through platform/pc.h only"
        elif is_program_header "$name"; then
            order_breach "${layer#program:}" "$name"
        elif [[ $name != platform/pc.h && $name != base/* ]]; then
            echo "program code includes only program headers, platform/pc.h and base/"
        fi
        ;;
    base)
        if [ "$kind" = '<' ]; then
            is_std "$name" || { [ "$file" = "$file_opener" ] && [[ " $file_headers " == *" $name "* ]]; } ||
                echo "base/ uses only the C++ standard library, no OS or library header"
        elif [[ $name != base/* ]]; then
            echo "base/ lies below every layer and includes only itself"
        fi
        ;;
    tools)
        [ "$kind" = '<' ] && return
        if [[ $name == hosts/* ]]; then
            echo "the teachers' tools never include a host"
        elif [[ $name == app/* ]]; then
            echo "the teachers' tools never include the entry points (app/)"
        else
            private_breach "$name" "a tool"
        fi
        ;;
    app)
        private_breach "$name" "the entry point"
        ;;
    platform)
        if [ "$kind" = '<' ]; then
            is_std "$name" || echo "the PC uses only the C++ standard library, no OS or library header"
        elif [[ $name == hosts/* ]]; then
            echo "the PC never includes a host; it talks to one through platform/host.h"
        elif [[ $name == app/* || $name == tools/* ]]; then
            echo "the PC never includes the entry points (app/) or the teachers' tools (tools/)"
        elif [[ $name != platform/* && $name != base/* ]]; then
            echo "the PC never includes program code"
        fi
        ;;
    host:*)
        local host=${layer#host:}
        [ "$kind" = '<' ] && return
        if [[ $name == app/* || $name == tools/* ]]; then
            echo "a host never includes the entry points (app/) or the teachers' tools (tools/)"
        elif [[ $name == hosts/* ]]; then
            local other=${name#hosts/}
            other=${other%%/*}
            if [ "$other" != "$host" ] && [ "$other" != common ]; then
                echo "a host includes no other host's folder, only its own and hosts/common/"
            fi
        elif [[ $name == platform/* ]]; then
            [ "$name" = platform/host.h ] ||
                echo "a host reaches the PC through platform/host.h only"
        elif [[ $name != base/* ]]; then
            echo "a host includes no program header"
        fi
        ;;
    esac
}

files=$(find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
if [ -z "$files" ]; then
    echo "layers: no C++ files under $root" >&2
    exit 2
fi

status=0
checked=0
for f in $files; do
    layer=$(layer_of "$f")
    [ "$layer" = none ] && continue
    while IFS= read -r hit; do
        line=${hit%%:*}
        text=${hit#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\<\"])([^\>\"]+) ]]; then
            checked=$((checked + 1))
            open=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
            rule=$(breach "$layer" "$open" "$name" "$f")
            if [ -n "$rule" ]; then
                [ "$open" = '<' ] && close='>' || close='"'
                echo "$f:$line: #include $open$name$close: $rule"
                status=1
            fi
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$f" || true)
done
echo "layers: $checked includes checked" >&2
exit $status
