#!/usr/bin/env bash
# Builds the program as the run command does (Debian's hardening flags) and packs it:
# build-run/zevadav_<version>-1_amd64.deb. Install it with: sudo apt install ./build-run/zevadav_<version>-1_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps and file work out the package's library dependencies.
scripts/install-deps.sh file
scripts/configure-run.sh
cmake --build build-run -j2 --target zevadav zevadav-journal
(cd build-run && cpack -G DEB)
