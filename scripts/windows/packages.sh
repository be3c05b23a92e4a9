# The Debian packages the Windows build and its check need, installed when missing. Sourced.
windows_packages=(
    # the cross compilers (posix threads), pkg-config for the target, zlib for the target
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    # Wine's LGPL wintab.h/pktdef.h: Debian's qtbase tarball lacks src/3rdparty/wintab
    libwine-dev
    # apt-get source and the native tools for the SQLite amalgamation
    dpkg-dev tcl
    # the setup, Qt's Russian catalogue, and the check under Wine on a virtual screen
    nsis qt6-translations-l10n wine64 wine xvfb xdotool x11-apps imagemagick
    # reading back what the installed program wrote, and the faces the tests draw with
    unzip poppler-utils sqlite3 fonts-liberation2
)
missing=()
for p in "${windows_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    step "installing ${missing[*]}"
    $SUDO apt-get update >>"$LOGS/apt.log" 2>&1
    DEBIAN_FRONTEND=noninteractive logged apt.log $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
