# Every test built for Windows, run under Wine. QtTest writes nothing into a pipe under Wine, so each
# writes its report into a file (-o FILE,txt), read back here. Sourced after wine.sh.

# Starts a meter emulator whose terminal Wine sees as port $1: com7, com8 (a link in the prefix's
# dosdevices, which Wine opens but does not list), or COM2, COM11 (a port the system lists, see
# fresh_prefix); extra arguments go to it.
start_emulator() {
    local port=$1 name=$2 link
    shift 2
    link=$WINEPREFIX/dosdevices/$port
    [[ " $LISTED_PORTS " == *" $port "* ]] && link=$OUT/meter-${port,,}
    "$EMULATOR" --link "$link" "$@" >"$OUT/$name.out" 2>"$OUT/$name.err" &
    EMULATORS+=($!)
    for _ in $(seq 50); do [ -L "$link" ] && return; sleep 0.1; done
    echo "windows-check: the emulator did not start (see $OUT/$name.err)" >&2
    exit 1
}

# Stops the emulator started as the $1-th (from 0), as a meter that is unplugged.
stop_emulator() {
    local pid=${EMULATORS[$1]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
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
    start_emulator com8 test-meter --rh 45.5 --tair 21.3 --tglobe -3.2 --transcript "$OUT/test-meter-wire.txt"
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
            ZEVADAV_TEST_SILENT_PORT=COM7 ZEVADAV_TEST_METER_PORT=COM8 ZEVADAV_TEST_LISTED_PORTS="${LISTED_PORTS// /,}" \
            ZEVADAV_TEST_SETUP="$(winpath "$SETUP")" \
            timeout 600 "$WINE" "$exe" -o "$(winpath "$report"),txt" >"$dir/$name.log" 2>&1 || rc=$?
        totals=$(grep -m1 '^Totals:' "$report" 2>/dev/null || echo "no report")
        printf '  %-22s %s (exit %d)\n' "$name" "$totals" "$rc"
        ran=$((ran + 1))
        if [ "$rc" -ne 0 ] || ! grep -q '^Totals: [0-9]* passed, 0 failed' "$report" 2>/dev/null; then
            failed=$((failed + 1))
            # A test that crashed has no failure lines: its log says where (grep finding nothing must
            # not end the check).
            { grep -E '^(FAIL!|   Loc:)' "$report" 2>/dev/null || grep -m1 -A3 '^A crash occurred' "$dir/$name.log" ||
                true; } | head -n 10 | sed 's/^/      /'
        fi
        grep '^SKIP' "$report" 2>/dev/null | sed 's/^/      /' || true
    done < <(find "$ZEVADAV_ROOT/build-win" -maxdepth 1 -name 'tst_*.exe' | sort)
    stop_emulators
    ((ran > 0)) || { echo "windows-check: no tests found in build-win" >&2; exit 1; }
    UNIT_FAILED=$failed
    step "unit tests under Wine: $((ran - failed)) of $ran executables passed (reports: $dir)"
}

# The tests of the windows' faces and captions once more, drawn by Windows' own window platform with the
# font engine the program chooses there (platform/faces.h) and the native style, as a Russian Windows with
# no faces but the ones the build puts beside the tests (build-win/fonts, as the setup puts them beside
# the program) draws them. The pictures on a dark desktop are left to the offscreen run: on this platform
# the help memo takes a dark desktop's tooltip colour (a finding of its own, not this check's).
run_window_tests() {
    local dir=$OUT/tests-windows name report rc totals failed=0 test
    mkdir -p "$dir"
    local path
    path="$(winpath "$QT_PREFIX/bin");$(winpath "$(dirname "$($TRIPLE-g++-posix -print-file-name=libstdc++-6.dll)")");$(winpath "/usr/$TRIPLE/lib")"
    for test in tst_faces "tst_textfits everyTextFits aThemesFaceGivesWayToTheWindowFace" tst_ownedwindows \
        tst_formhelp tst_formassess; do
        name=${test%% *}
        report=$dir/$name.txt
        rm -f "$report"
        rc=0
        # shellcheck disable=SC2086 # the test functions to run follow the name
        WINEPATH="$path" WINEQT_QPA_PLATFORM=windows:fontengine=freetype \
            timeout 600 "$WINE_RU" "$ZEVADAV_ROOT/build-win/$name.exe" ${test#"$name"} -o "$(winpath "$report"),txt" \
            >"$dir/$name.log" 2>&1 || rc=$?
        totals=$(grep -m1 '^Totals:' "$report" 2>/dev/null || echo "no report")
        printf '  %-22s %s (exit %d)\n' "$name" "$totals" "$rc"
        if [ "$rc" -ne 0 ] || ! grep -q '^Totals: [0-9]* passed, 0 failed' "$report" 2>/dev/null; then
            failed=$((failed + 1))
            { grep -E '^(FAIL!|   Loc:|   Actual|   Expected)' "$report" 2>/dev/null ||
                grep -m1 -A3 '^A crash occurred' "$dir/$name.log" || true; } | head -n 20 | sed 's/^/      /'
        fi
    done
    WINDOW_FAILED=$failed
    step "window tests on Windows' own window platform, Russian, no faces but the program's: $((5 - failed)) of 5 passed (reports: $dir)"
}
