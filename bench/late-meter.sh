#!/usr/bin/env bash
# How long after a meter appears the program has identified it: the program starts with no meter (its one
# port slot empty) and searches at rest; after a while the meter emulator appears on that slot, and the
# time until the identification command (0xA7) reaches the meter is read from the emulator's transcript.
#   bash bench/late-meter.sh PROGRAM EMULATOR [ROUNDS]
set -euo pipefail
program=${1:?usage: late-meter.sh PROGRAM EMULATOR [ROUNDS]}
emulator=${2:?usage: late-meter.sh PROGRAM EMULATOR [ROUNDS]}
rounds=${3:-3}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
for round in $(seq "$rounds"); do
    link="$work/meter$round"
    HOME="$work" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen ZEVADAV_PORTS="$link" \
        "$program" >/dev/null 2>&1 &
    app=$!
    sleep $((3 + round)) # the search has been at rest for a while, at a different phase each round
    start=$(date +%s%N)
    "$emulator" --link "$link" --transcript "$work/wire$round" >/dev/null 2>&1 &
    meter=$!
    found=
    for _ in $(seq 200); do
        if grep -q 'PC->meter 0xA7' "$work/wire$round" 2>/dev/null; then found=$(date +%s%N); break; fi
        sleep 0.05
    done
    kill "$app" "$meter" 2>/dev/null || true
    wait "$app" "$meter" 2>/dev/null || true
    if [ -z "$found" ]; then echo "round $round: not identified within 10 s"; continue; fi
    awk -v ms=$(( (found - start) / 1000000 )) -v r="$round" \
        'BEGIN { printf "round %d: identified %.2f s after the meter appeared (target <= 5 s)\n", r, ms / 1000 }'
done
