# shellcheck shell=bash
# What a running process costs, for the benchmarks that measure programs side by side
# (bench/idle.sh, bench/window_bench.sh); sourced, with $seconds set by the caller.

# CPU nanoseconds and context switches of all of a process's threads (or, given as PID/main,
# of its main thread only), and the time now.
sample() {
    local pid=${1%/main} cpu=0 switches=0 t tasks=(/proc/"${1%/main}"/task/*)
    [ "$1" != "$pid" ] && tasks=("/proc/$pid/task/$pid")
    for t in "${tasks[@]}"; do
        cpu=$((cpu + $(awk '{print $1}' "$t/schedstat" 2> /dev/null || echo 0)))
        switches=$((switches + $(awk '/ctxt_switches/ {n += $2} END {print n + 0}' "$t/status" \
            2> /dev/null || echo 0)))
    done
    echo "$cpu $switches $(date +%s%N)"
}

# Measures every LABEL=PID at once for $seconds; prints one row for each: where, the label,
# the CPU in per cent of one core, the wakeups a second.
measure() {
    local where=$1
    shift
    local -a before=()
    local i=0 p
    for p in "$@"; do
        before[i]=$(sample "${p#*=}")
        i=$((i + 1))
    done
    sleep "${seconds:?}"
    i=0
    for p in "$@"; do
        read -r c0 s0 t0 <<< "${before[i]}"
        read -r c1 s1 t1 <<< "$(sample "${p#*=}")"
        awk -v w="$where" -v n="${p%%=*}" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v t=$((t1 - t0)) \
            'BEGIN { printf "| %-10s | %-38s | %7.3f%% | %9.2f |\n", w, n, 100 * c / t, s * 1e9 / t }'
        i=$((i + 1))
    done
}

# The table's head, for the rows of measure.
measure_head() {
    echo "| where      | program                                |      CPU | wakeups/s |"
    echo "|------------|----------------------------------------|----------|-----------|"
}

# Resident and proportional kilobytes (shared pages split among the processes that map them),
# and the shared objects mapped, of a process.
memory() {
    local rss pss objects
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$1/status")
    pss=$(awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup")
    objects=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" | sort -u | wc -l)
    echo "$rss $pss $objects"
}
