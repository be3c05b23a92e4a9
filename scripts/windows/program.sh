# The program and its tests cross-built into build-win/ with the project's own CMake files.
# Sourced after qt.sh and libs.sh.
build_program() {
    step "Zevadav and its tests for Windows (build-win; log: $LOGS/program.log)"
    : >"$LOGS/program.log"
    # libxlsxwriter, SQLite and libpq through the MinGW pkg-config, from the cache.
    export PKG_CONFIG_PATH=$LIBS_PREFIX/lib/pkgconfig
    # CMake keeps what pkg-config found: a build made with another cache's libraries is configured anew.
    local cache=$ZEVADAV_ROOT/build-win/CMakeCache.txt
    if [ -f "$cache" ] && ! { grep -qF "$LIBS_PREFIX/" "$cache" && grep -qF "$QT_PREFIX/" "$cache"; }; then
        rm -f "$cache"
    fi
    logged program.log cmake -S "$ZEVADAV_ROOT" -B "$ZEVADAV_ROOT/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ZEVADAV_ROOT/cmake/mingw-w64.cmake" \
        -DCMAKE_PREFIX_PATH="$QT_PREFIX;$LIBS_PREFIX" -DCMAKE_FIND_ROOT_PATH="$QT_PREFIX;$LIBS_PREFIX" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$ZEVADAV_ROOT/build-win/stage"
    logged program.log cmake --build "$ZEVADAV_ROOT/build-win" --parallel "$JOBS"
}

# Nothing in the program uses SQLite yet: a probe found and linked the way the journal will be (CMake's
# pkg_check_modules(sqlite3), the cache's sqlite3.pc) shows that the library links and works;
# windows-check.sh runs it.
build_sqlite_probe() {
    local build=$ZEVADAV_ROOT/build-win/sqlite-probe
    logged program.log cmake -S "$ZEVADAV_ROOT/scripts/windows/sqlite-probe" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$ZEVADAV_ROOT/cmake/mingw-w64.cmake" \
        -DCMAKE_PREFIX_PATH="$LIBS_PREFIX" -DCMAKE_FIND_ROOT_PATH="$LIBS_PREFIX"
    logged program.log cmake --build "$build"
}

# The program's one file over the Credential Manager (labserver/wincredential_win.cpp), linked alone into a
# probe with no Qt: windows-check.sh runs it twice, so that a second process finds what the first kept.
build_wincred_probe() {
    local build=$ZEVADAV_ROOT/build-win/wincred-probe
    logged program.log cmake -S "$ZEVADAV_ROOT/scripts/windows/wincred-probe" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$ZEVADAV_ROOT/cmake/mingw-w64.cmake"
    logged program.log cmake --build "$build"
}
