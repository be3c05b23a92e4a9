# libxlsxwriter and SQLite for MinGW in the cache, static, each with its pkg-config file in
# $LIBS_PREFIX/lib/pkgconfig. Both from Debian's source packages. Sourced after lib.sh; sets LIBS_PREFIX.
XLSXWRITER_DEB=1.1.4-2
SQLITE_DEB=3.40.1-2+deb12u2
SQLITE_VERSION=3.40.1
# A journal written by two threads needs the serialized mode; the rest as SQLite comes.
SQLITE_CFLAGS=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_DQS=0)
libs_key=$(key_of "$XLSXWRITER_DEB" "$SQLITE_DEB" "${SQLITE_CFLAGS[*]}" "$(cat "$ZEVADAV_ROOT/cmake/mingw-w64.cmake")" \
    "$(x86_64-w64-mingw32-gcc-posix -dumpfullversion 2>/dev/null || echo none)" libs-2)
LIBS_PREFIX=$CACHE/libs-$libs_key

build_xlsxwriter() {
    [ -f "$LIBS_PREFIX/.xlsxwriter-done" ] && return
    step "libxlsxwriter $XLSXWRITER_DEB for MinGW (log: $LOGS/xlsxwriter.log)"
    local src
    src=$(debian_source libxlsxwriter "$XLSXWRITER_DEB")
    # On MinGW the library hides _WIN32 from itself and opens files with fopen(), which takes names in
    # the ANSI code page: "Протоколы" on a non-Russian Windows, or any name outside that code page,
    # could not be written. Its own Win32 path takes UTF-8 names (_wfopen, minizip's iowin32).
    local tree=$CACHE/build/xlsxwriter-src
    rm -rf "$tree" && cp -a "$src" "$tree"
    sed -i '/^#ifdef __MINGW32__$/,/^#endif$/d' "$tree/src/utility.c" "$tree/src/packager.c"
    sed -i 's|^    if(MSVC)$|    if(WIN32)|' "$tree/CMakeLists.txt"
    if grep -q '__MINGW32__' "$tree/src/utility.c" "$tree/src/packager.c" ||
        ! grep -q 'if(WIN32)' "$tree/CMakeLists.txt"; then
        echo "windows-build: libxlsxwriter's sources changed; its Win32 file path is not enabled" >&2
        exit 1
    fi
    local build=$CACHE/build/xlsxwriter
    rm -rf "$build" && mkdir -p "$build"
    : >"$LOGS/xlsxwriter.log"
    logged xlsxwriter.log cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ZEVADAV_ROOT/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$LIBS_PREFIX" \
        -DBUILD_SHARED_LIBS=OFF -DZLIB_LIBRARY=/usr/$TRIPLE/lib/libz.a
    logged xlsxwriter.log cmake --build "$build" --parallel "$JOBS"
    logged xlsxwriter.log cmake --install "$build"
    # zlib linked statically: Wine carries a zlib1.dll of its own and would hide a missing one.
    mkdir -p "$LIBS_PREFIX/lib/pkgconfig"
    cat >"$LIBS_PREFIX/lib/pkgconfig/xlsxwriter.pc" <<PC
prefix=$LIBS_PREFIX
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: libxlsxwriter
Description: A C library for creating Excel XLSX files
Version: ${XLSXWRITER_DEB%-*}
Cflags: -I\${includedir}
Libs: -L\${libdir} -lxlsxwriter -l:libz.a
PC
    rm -rf "$build" "$tree"
    touch "$LIBS_PREFIX/.xlsxwriter-done"
}

build_sqlite() {
    [ -f "$LIBS_PREFIX/.sqlite-done" ] && return
    step "SQLite $SQLITE_VERSION for MinGW (log: $LOGS/sqlite.log)"
    local src
    src=$(debian_source sqlite3 "$SQLITE_DEB")
    # Debian's tarball is the whole tree: the one-file amalgamation is made by the native tools (tclsh).
    local build=$CACHE/build/sqlite
    rm -rf "$build" && mkdir -p "$build"
    : >"$LOGS/sqlite.log"
    (cd "$build" && logged sqlite.log "$src/configure" && logged sqlite.log make sqlite3.c)
    mkdir -p "$LIBS_PREFIX/lib/pkgconfig" "$LIBS_PREFIX/include"
    logged sqlite.log $TRIPLE-gcc-posix "${SQLITE_CFLAGS[@]}" -c "$build/sqlite3.c" -o "$build/sqlite3.o"
    logged sqlite.log $TRIPLE-ar rcs "$LIBS_PREFIX/lib/libsqlite3.a" "$build/sqlite3.o"
    cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$LIBS_PREFIX/include/"
    cat >"$LIBS_PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$LIBS_PREFIX
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: SQLite
Description: SQL database engine
Version: $SQLITE_VERSION
Cflags: -I\${includedir}
Libs: -L\${libdir} -lsqlite3
PC
    rm -rf "$build"
    touch "$LIBS_PREFIX/.sqlite-done"
}
