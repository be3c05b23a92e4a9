#!/usr/bin/env bash
# Builds the program as the run command does and packs it: build-run/zevadav_<version>_amd64.deb.
# Install it with: apt install ./build-run/zevadav_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps and file work out the package's library dependencies.
scripts/install-deps.sh dpkg-dev file
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVADAV_TESTS=OFF
cmake --build build-run -j2 --target zevadav
(cd build-run && cpack -G DEB)
