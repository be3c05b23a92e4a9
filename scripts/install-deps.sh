#!/usr/bin/env bash
# Installs what building, testing and running Zevadav needs on Debian 12, skipping what is already there.
# Usage: scripts/install-deps.sh [extra packages...]
set -euo pipefail
packages=(
    g++ cmake ninja-build pkg-config
    # dpkg-buildflags: the run build and the package are built with Debian's hardening flags
    dpkg-dev
    # qt6-charts-dev needs Qt6OpenGL's CMake files without depending on the package that has them
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-serialport-dev libgl-dev
    libxlsxwriter-dev zlib1g-dev libasound2-dev unzip xdg-utils
    # the journal of readings and records (the sqlite3 C library)
    libsqlite3-dev
    # the end-to-end tests run the program on a desktop of their own and reach it through its
    # accessibility bus: a virtual display, a D-Bus session and the AT-SPI bus
    xvfb dbus-daemon dbus-session-bus-common at-spi2-core
    # pdftotext and pdftoppm: the assessment report's test reads the PDF back
    poppler-utils
    # the shared laboratory register on a PostgreSQL server: the client library, and the password kept in
    # the system's secret store
    libpq-dev qtkeychain-qt6-dev
    # the register's tests make and start servers of their own (initdb, pg_ctl) with certificates of their
    # own (openssl); only the programs are used: the cluster "main" that Debian's package makes is not (in a
    # root without an init system it is made but not started)
    postgresql openssl
    # Qt's own texts (context menus, standard buttons) in Russian
    qt6-translations-l10n
    # the faces the windows draw with: Liberation Sans for "MS Sans Serif", Liberation Serif for
    # "Times New Roman" (metric-compatible; the program maps the names itself)
    fontconfig fonts-dejavu-core fonts-liberation2
    # the fonts our two faces are derived from, and what the font checks use
    fonts-dseg fonts-osifont python3 python3-fonttools python3-pil
    "$@"
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
