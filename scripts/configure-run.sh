#!/usr/bin/env bash
# Configures build-run, the build that the run command and the package share, with the compiler and
# linker flags Debian builds its packages with (dpkg-buildflags, every hardening feature: stack
# protector, _FORTIFY_SOURCE, read-only relocations, immediate binding, position-independent program).
# Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVADAV_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
