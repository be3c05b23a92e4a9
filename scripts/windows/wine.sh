# A virtual screen and a fresh Wine prefix for the Windows check, everything under $OUT. Sourced.
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
# No menu entries or file associations written into the host's home; no Mono or Gecko asked for.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEDEBUG=-all
export WINEARCH=win64

# Z:\ is the host's root in every Wine prefix.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

start_xvfb() {
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && return; sleep 0.1; done
    echo "windows-check: Xvfb did not start (see $OUT/xvfb.log)" >&2
    exit 1
}

# A new prefix with its own home, so that Wine links no folder of the real home into it.
fresh_prefix() {
    export HOME=$OUT/home
    export WINEPREFIX=$OUT/prefix
    rm -rf "$HOME" "$WINEPREFIX"
    mkdir -p "$HOME"
    "$WINE" wineboot --init >>"$OUT/wine.log" 2>&1
    "$WINESERVER" -w
    # One session for the whole check: at the start of a session Wine links com1.. to the machine's own
    # serial devices (/dev/ttyS*), over any link placed before. So the session is started first (and kept
    # when no program runs), and the emulators link their terminals afterwards. The server's output goes
    # to a file: it tells there of every pseudo-terminal that closes.
    "$WINESERVER" -p >>"$OUT/wineserver.log" 2>&1
    "$WINE" cmd /c exit >>"$OUT/wine.log" 2>&1
    [ -f "$WINEPREFIX/system.reg" ] || { echo "windows-check: no Wine prefix made (see $OUT/wine.log)" >&2; exit 1; }
    WIN_USER_DIR=$WINEPREFIX/drive_c/users/$(id -un)
    PROGRAM_DIR="$WINEPREFIX/drive_c/Program Files/Zevadav"
}

# Runs a Windows program to its end, its output in a file (Wine's helpers keep a pipe open for good).
wine_run() {
    local log=$1
    shift
    "$WINE" "$@" >>"$log" 2>&1
}

stop_wine() {
    "$WINESERVER" -k 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
