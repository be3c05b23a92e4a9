# Every test built for Windows, run under Wine. QtTest writes nothing into a pipe under Wine, so each
# writes its report into a file (-o FILE,txt), read back here. Sourced after wine.sh.

# Starts a meter emulator whose terminal Wine sees as port $1 (com1..com8); extra arguments go to it.
start_emulator() {
    local port=$1 name=$2
    shift 2
    "$EMULATOR" --link "$WINEPREFIX/dosdevices/$port" "$@" >"$OUT/$name.out" 2>"$OUT/$name.err" &
    EMULATORS+=($!)
    for _ in $(seq 50); do [ -L "$WINEPREFIX/dosdevices/$port" ] && return; sleep 0.1; done
    echo "windows-check: the emulator did not start (see $OUT/$name.err)" >&2
    exit 1
}

stop_emulators() {
    local pid
    for pid in "${EMULATORS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${EMULATORS[@]}"; do wait "$pid" 2>/dev/null || true; done
    EMULATORS=()
}

run_unit_tests() {
    local dir=$OUT/tests exe name report rc totals failed=0 ran=0
    mkdir -p "$dir"
    # The tests of the Win32 port: a port where nothing answers, and the meter.
    start_emulator com7 silent-meter --silent
    start_emulator com8 test-meter --rh 45.5 --tair 21.3 --tglobe -3.2
    local path
    path="$(winpath "$QT_PREFIX/bin");$(winpath "$(dirname "$($TRIPLE-g++-posix -print-file-name=libstdc++-6.dll)")");$(winpath "/usr/$TRIPLE/lib")"
    while IFS= read -r exe; do
        name=$(basename "$exe" .exe)
        report=$dir/$name.txt
        rm -f "$report"
        rc=0
        # As CTest runs them: offscreen, where Qt for Windows draws with FreeType from one font folder:
        # Debian's Liberation faces, the stand-ins the windows are drawn with on Linux. Wine hands QT_*
        # variables over only under the name WINEQT_*.
        WINEPATH="$path" WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="$(winpath /usr/share/fonts/truetype/liberation2)" \
            ZEVADAV_TEST_SILENT_PORT=COM7 ZEVADAV_TEST_METER_PORT=COM8 \
            timeout 600 "$WINE" "$exe" -o "$(winpath "$report"),txt" >"$dir/$name.log" 2>&1 || rc=$?
        totals=$(grep -m1 '^Totals:' "$report" 2>/dev/null || echo "no report")
        printf '  %-22s %s (exit %d)\n' "$name" "$totals" "$rc"
        ran=$((ran + 1))
        if [ "$rc" -ne 0 ] || ! grep -q '^Totals: [0-9]* passed, 0 failed' "$report" 2>/dev/null; then
            failed=$((failed + 1))
            grep -E '^(FAIL!|   Loc:)' "$report" 2>/dev/null | head -n 10 | sed 's/^/      /'
        fi
        grep '^SKIP' "$report" 2>/dev/null | sed 's/^/      /' || true
    done < <(find "$ZEVADAV_ROOT/build-win" -maxdepth 1 -name 'tst_*.exe' | sort)
    stop_emulators
    ((ran > 0)) || { echo "windows-check: no tests found in build-win" >&2; exit 1; }
    UNIT_FAILED=$failed
    step "unit tests under Wine: $((ran - failed)) of $ran executables passed (reports: $dir)"
}
