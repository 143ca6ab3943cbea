#!/usr/bin/env bash
# The class folder as the README sets it up, used by real accounts: two pupils and their
# teacher, made for the test (it needs root for useradd and groupadd; without them it is
# skipped) and removed afterwards with everything they made. Each pupil's run makes the
# pupil's own file; neither pupil may read, list, remove or take over the other's; the teacher
# reads them all with --report.
#
#   tests/class_folder_accounts_test.sh QUILLBY_BINARY SOURCE_DIR
set -u
binary=$1
source_dir=$2

if [ "$(id -u)" -ne 0 ] || ! command -v useradd > /dev/null || ! command -v groupadd > /dev/null; then
    echo "skipped: making the pupils' and the teacher's accounts needs root, useradd and groupadd"
    exit 77
fi

tag="qb$$"
pupils_group="${tag}c"  # the class: who may reach the class folder
teachers_group="${tag}t" # who may read the pupils' files
ann="${tag}ann" bob="${tag}bob" teacher="${tag}tch"
scratch=$(mktemp -d /tmp/quillby-class-XXXXXX)
made_users=() made_groups=()
cleanup() {
    for u in "${made_users[@]}"; do userdel "$u" 2> /dev/null; done
    for g in "${made_groups[@]}"; do groupdel "$g" 2> /dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT

make_group() { groupadd "$1" && made_groups+=("$1"); }
make_user() { useradd -M -N -g nogroup -G "$2" -s /bin/sh "$1" && made_users+=("$1"); }
if ! make_group "$pupils_group" || ! make_group "$teachers_group" ||
    ! make_user "$ann" "$pupils_group" || ! make_user "$bob" "$pupils_group" ||
    ! make_user "$teacher" "$pupils_group,$teachers_group"; then
    echo "skipped: the accounts could not be made here"
    exit 77
fi

failures=0
check() { # LABEL COMMAND...: the command must succeed
    local label=$1
    shift
    if "$@"; then echo "ok: $label"; else
        echo "FAIL: $label"
        failures=$((failures + 1))
    fi
}
refused() { # LABEL COMMAND...: the command must fail
    local label=$1
    shift
    if "$@" 2> /dev/null; then
        echo "FAIL: $label was allowed"
        failures=$((failures + 1))
    else echo "ok: $label is refused"; fi
}
as() { # USER COMMAND...: run as that account, with its groups, in the scratch folder
    local user=$1
    shift
    (cd "$scratch" && setpriv --reuid="$user" --regid=nogroup --init-groups env HOME="$scratch" USER="$user" LOGNAME="$user" "$@")
}

# The program and its lessons where every account may run them.
mkdir -p "$scratch/bin"
cp "$binary" "$scratch/bin/quillby"
cp -r "$source_dir/LESSONS" "$scratch/bin/LESSONS"
chmod -R a+rX "$scratch"
chmod 0755 "$scratch"

# The set-up of the README: the class's folder inside one only the class may enter.
share="$scratch/share"
class="$share/4b"
mkdir "$share" "$class"
chown root:"$pupils_group" "$share"
chmod 0750 "$share"
chown "$teacher:$teachers_group" "$class"
chmod 3773 "$class"

quillby=("$scratch/bin/quillby" --lessons "$scratch/bin/LESSONS")
# One score box in Practice: a row for the pupil.
check "$ann's run" as "$ann" "${quillby[@]}" --headless --keys 'p Enter Space' --results "$class"
check "$bob's run" as "$bob" "${quillby[@]}" --headless --keys 'p Enter Space' --results "$class"
check "$ann's second run appends to her file" as "$ann" "${quillby[@]}" --headless --keys 'p Enter Space' --results "$class"

echo "the class folder after both pupils' runs:"
# shellcheck disable=SC2012 # the listing is for a person to read, modes and owners as ls shows them
ls -la "$class" | sed "s/^/    /"

check "$ann's file has the rows of both her runs" test "$(grep -c "\"$ann\",Practice" "$class/$ann.csv")" -eq 2
check "$ann's file is -rw-r----- in the teachers' group" \
    test "$(stat -c '%A %U %G' "$class/$ann.csv")" = "-rw-r----- $ann $teachers_group"
refused "$bob reading $ann's file" as "$bob" cat "$class/$ann.csv"
refused "$bob listing the folder" as "$bob" ls "$class"
refused "$bob removing $ann's file" as "$bob" rm -f "$class/$ann.csv"
refused "$bob renaming $ann's file" as "$bob" mv "$class/$ann.csv" "$class/x.csv"
refused "$bob writing as $ann" as "$bob" "${quillby[@]}" --headless --keys 'p Enter Space' --results "$class" --pupil "$ann"
refused "someone outside the class reaching the folder" as nobody ls "$share"
# A link planted under a pupil's name that has no file yet is not followed.
check "$bob planting a link for a new pupil" as "$bob" ln -s "$class/$bob.csv" "$class/carl.csv"
refused "a run through the planted link" as "$ann" "${quillby[@]}" --headless --keys 'p Enter Space' --results "$class" --pupil carl

report=$(as "$teacher" "$scratch/bin/quillby" --report "$class" 2> "$scratch/report.err")
status=$?
cat "$scratch/report.err"
check "the teacher's report" test "$status" -eq 0
echo "$report" | head -3 | sed 's/^/    /'
check "the report reads both pupils' rows" \
    grep -q "^Results in $class: 3 rows of 2 pupils$" <<< "$report"
check "the planted link is said, not read" \
    grep -q "carl.csv is not a regular file; it is not read" "$scratch/report.err"
check "the teacher reads $bob's file" as "$teacher" cat "$class/$bob.csv" > /dev/null

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
fi
echo "every check passed"
