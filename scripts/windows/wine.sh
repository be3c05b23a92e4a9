# A virtual screen and a fresh Wine prefix for the Windows check, everything under $OUT. Sourced.
WINE=/usr/lib/wine/wine64
LISTED_PORTS="COM2 COM11"
WINESERVER=/usr/lib/wine/wineserver
# No menu entries or file associations written into the host's home; no Mono or Gecko asked for.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEDEBUG=-all
export WINEARCH=win64

# Z:\ is the host's root in every Wine prefix.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# A Russian Windows with no faces but its own: Wine takes its locale from the environment (glibc's
# ru_RU.UTF-8, made here from the locales package's sources, nothing installed into the system) and the
# machine's faces through fontconfig, which is shown none. The program and the tests that run this way
# see only the faces the setup or the build put beside them (and the prefix's own Fonts folder). These
# parts, and the prefix of the user without administrator rights (setupcheck.sh), lie in a folder every
# user can read: the checked-out tree may lie in root's home, which no other user may enter.
russian_no_faces() {
    SHARED=$(mktemp -d /tmp/zevadav-check.XXXXXX)
    chmod 755 "$SHARED"
    mkdir "$SHARED/locale"
    localedef -i ru_RU -f UTF-8 "$SHARED/locale/ru_RU.UTF-8" >>"$OUT/wine.log" 2>&1 ||
        { echo "windows-check: could not make the ru_RU.UTF-8 locale (package locales)" >&2; exit 1; }
    printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$SHARED/no-faces.conf"
    # A program of its own, so that timeout and setpriv can run it.
    WINE_RU=$SHARED/wine-ru
    cat >"$WINE_RU" <<SH
#!/bin/sh
LOCPATH='$SHARED/locale' LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 FONTCONFIG_FILE='$SHARED/no-faces.conf' exec '$WINE' "\$@"
SH
    chmod -R a+rX "$SHARED"
    chmod 755 "$WINE_RU"
}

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
    # The ports the system lists, as a USB adapter's driver lists its port on Windows: Wine lists the
    # ports named here in HARDWARE\DEVICEMAP\SERIALCOMM from the next session on, each a link that an
    # emulator places when it starts (COM11 and COM2; COM1 stays the machine's ttyS0).
    local port
    for port in $LISTED_PORTS; do
        "$WINE" reg add 'HKLM\Software\Wine\Ports' /v "$port" /d "$OUT/meter-${port,,}" /f >>"$OUT/wine.log" 2>&1
    done
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w
    # One session for the whole check: at the start of a session Wine links com1.. to the machine's own
    # serial devices (/dev/ttyS*) and to the ports named above, over any link placed before. So the
    # session is started first (and kept when no program runs), and the emulators link their terminals
    # afterwards. The server's output goes to a file: it tells there of every pseudo-terminal that closes.
    "$WINESERVER" -p >>"$OUT/wineserver.log" 2>&1
    "$WINE" cmd /c exit >>"$OUT/wine.log" 2>&1
    [ -f "$WINEPREFIX/system.reg" ] || { echo "windows-check: no Wine prefix made (see $OUT/wine.log)" >&2; exit 1; }
    for port in $LISTED_PORTS; do
        "$WINE" reg query 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' 2>>"$OUT/wine.log" | grep -qw "$port" ||
            { echo "windows-check: Wine does not list $port among the serial ports" >&2; exit 1; }
    done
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
    [ -d "${SHARED:-}/user-prefix" ] && { as_user "$WINESERVER" -k 2>/dev/null || true; }
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "${SHARED:-}" ] && rm -rf "$SHARED"
    return 0
}
