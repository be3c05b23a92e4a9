#!/usr/bin/env bash
# CPU that the program uses with no meter attached: it runs offscreen for SECONDS (20 unless given), once
# with eight empty port slots and once with the system's own list of serial ports, and the share of one
# core is read from the kernel's count of its user and system time.
#   bash bench/cpu-at-rest.sh PROGRAM [SECONDS]
set -euo pipefail
program=${1:?usage: cpu-at-rest.sh PROGRAM [SECONDS]}
seconds=${2:-20}
ticks=$(getconf CLK_TCK)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

measure() { # label, then the environment for the run
    local label=$1; shift
    env "$@" HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1 &
    local pid=$!
    sleep 2 # start-up is not rest
    read -r -a before < <(cut -d' ' -f14,15 "/proc/$pid/stat")
    sleep "$seconds"
    read -r -a after < <(cut -d' ' -f14,15 "/proc/$pid/stat")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    local used=$(( after[0] + after[1] - before[0] - before[1] ))
    awk -v u="$used" -v t="$ticks" -v s="$seconds" -v l="$label" \
        'BEGIN { printf "%s: %.2f %% of one core over %d s (target <= 2 %%)\n", l, 100 * u / t / s, s }'
}
[ -n "${ONLY:-}" ] && { measure "given" ZEVADAV_PORTS="$ONLY"; exit; }
measure "eight empty slots" ZEVADAV_PORTS=":::::::"
measure "the system's list" -u ZEVADAV_PORTS
