#!/usr/bin/env bash
# Builds the Windows setup on Debian 12: installs the packages it needs, builds Qt, libxlsxwriter,
# SQLite, OpenSSL and libpq for MinGW once into a cache (~/.cache/zevadav/mingw or ZEVADAV_MINGW_CACHE),
# cross-builds the program and its tests into build-win/, and makes build-win/zevadav-setup-<version>.exe
# with NSIS.
# Usage: scripts/windows-build.sh [--cache-only]
# ZEVADAV_QT_SOURCES names the folder of the Qt module tarballs (default: ../shared/third-party).
set -euo pipefail
. "$(dirname "$0")/windows/lib.sh"
cd "$ZEVADAV_ROOT"
step "cache: $CACHE"
. scripts/windows/packages.sh
. scripts/windows/qt.sh
. scripts/windows/libs.sh
build_qtbase
build_qtcharts
build_xlsxwriter
build_sqlite
build_openssl
build_libpq
step "cache ready: $QT_PREFIX, $LIBS_PREFIX"
[ "${1:-}" = --cache-only ] && exit 0
. scripts/windows/program.sh
. scripts/windows/setup.sh
build_program
build_sqlite_probe
build_wincred_probe
make_setup
step "done: $SETUP"
