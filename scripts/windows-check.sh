#!/usr/bin/env bash
# Proves the Windows build under Wine on a virtual screen, in a fresh Wine prefix under build-win/check: the
# unit tests built for Windows, the window tests once more on Windows' own window platform as a Russian
# Windows with no faces but the program's, SQLite from the cache, the password kept in the Credential Manager,
# the setup installed silently for every user, the installed program (Russian, no faces but the setup's)
# against the meter emulator on COM11, unplugged and found again on COM2 (identification, live readings after
# a click on "Старт", a logger download, an .xlsx protocol and a PDF report with its faces in the Wine user's
# Documents, pictures of the main, settings, assessment and help windows in build-win/windows*.png, each
# secondary window owned by the main window), the installed command line against a PostgreSQL server of the
# check's own (a protocol's number drawn from its register over TLS), the uninstaller, then in a prefix of its own the setup for the
# current user only by a user who cannot write where administrator rights are needed, and its uninstaller. Run
# scripts/windows-build.sh first.
set -euo pipefail
STEP_NAME=windows-check
. "$(dirname "$0")/windows/lib.sh"
cd "$ZEVADAV_ROOT"
. scripts/windows/packages.sh
. scripts/windows/qt.sh
. scripts/windows/libs.sh
OUT=$ZEVADAV_ROOT/build-win/check
SETUP=$(ls build-win/zevadav-setup-*.exe 2>/dev/null | head -n1 || true)
[ -n "$SETUP" ] && [ -f "$QT_PREFIX/.qtcharts-done" ] || {
    echo "windows-check: no setup in build-win/ or no Qt in the cache: run scripts/windows-build.sh first" >&2
    exit 1
}
SETUP=$ZEVADAV_ROOT/$SETUP
# A Wine server left from an earlier check would outlive its prefix.
[ -d "$OUT/prefix" ] && WINEPREFIX=$OUT/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$OUT" && mkdir -p "$OUT"

# The meter emulator is a Linux program: built natively, as the run command builds it.
step "the meter emulator (build-run)"
scripts/install-deps.sh >"$OUT/emulator-build.log" 2>&1
scripts/configure-run.sh >>"$OUT/emulator-build.log" 2>&1
nice -n 19 cmake --build build-run -j"$JOBS" --target meter-emulator >>"$OUT/emulator-build.log" 2>&1
EMULATOR=$ZEVADAV_ROOT/build-run/tools/meter-emulator/meter-emulator
EMULATORS=()

. scripts/windows/wine.sh
. scripts/windows/unittests.sh
. scripts/windows/setupcheck.sh
. scripts/windows/drive.sh
. scripts/windows/server.sh
trap 'stop_emulators; stop_lab_server; stop_wine' EXIT
start_xvfb
step "a fresh Wine prefix ($OUT/prefix) on the virtual screen $DISPLAY"
russian_no_faces
fresh_prefix

run_unit_tests
run_window_tests
step "SQLite from the cache: $(WINEPATH="$(winpath "/usr/$TRIPLE/lib")" "$WINE" build-win/sqlite-probe/sqlite-probe.exe \
    "$(winpath "$OUT/probe.sqlite")" 2>>"$OUT/wine.log")"
# The Credential Manager as the program keeps the server's password there: one process keeps, reads back,
# overwrites and reads again; the next finds what it left and forgets it.
wincred_probe() {
    WINEPATH="$(winpath "/usr/$TRIPLE/lib")" "$WINE" build-win/wincred-probe/wincred-probe.exe "$1" 2>>"$OUT/wine.log"
}
if ! said=$(wincred_probe keep) || ! said+=$'\n'$(wincred_probe find); then
    printf '%s\n' "$said" >&2
    echo "windows-check: the Credential Manager probe failed (see above)" >&2
    exit 1
fi
step "the Credential Manager:"
printf '%s\n' "$said" | sed 's/^/  /'

install_setup
run_program
check_lab_server "$WIN_USER_DIR/AppData/Local/Zevadav/journal.sqlite"
uninstall_setup
check_current_user_setup

if ((UNIT_FAILED || WINDOW_FAILED)); then
    echo "windows-check: $UNIT_FAILED test executables failed under Wine (reports in $OUT/tests)," \
        "$WINDOW_FAILED on Windows' own window platform (reports in $OUT/tests-windows)" >&2
    exit 1
fi
step "all checks passed; pictures: build-win/windows*.png"
