# The Debian packages the Windows build and its check need, installed when missing. Sourced.
windows_packages=(
    # the cross compilers (posix threads), pkg-config for the target, zlib for the target
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    # Wine's LGPL wintab.h/pktdef.h: Debian's qtbase tarball lacks src/3rdparty/wintab
    libwine-dev
    # apt-get source and the native tools for the SQLite amalgamation
    dpkg-dev tcl
    # the setup, Qt's Russian catalogue, and the check under Wine on a virtual screen (xprop for the
    # windows' owners, the sources of the Russian locale the check makes for Wine)
    nsis qt6-translations-l10n wine64 wine xvfb xdotool x11-apps x11-utils imagemagick locales
    # reading back what the installed program wrote, and the faces the tests draw with
    unzip poppler-utils sqlite3 fonts-liberation2
)
# With them the Linux build's own (install-deps.sh): Qt's host tools (moc, rcc, uic) that the cross build
# runs, CMake and Ninja, and what the meter emulator that the check talks to is built with.
step "the packages of the Linux and the Windows build (log: $LOGS/apt.log)"
logged apt.log "$ZEVADAV_ROOT/scripts/install-deps.sh" "${windows_packages[@]}"
