# libxlsxwriter, SQLite, OpenSSL and libpq for MinGW in the cache, static, each with its pkg-config file
# in $LIBS_PREFIX/lib/pkgconfig. All from Debian's source packages. Sourced after lib.sh; sets LIBS_PREFIX.
XLSXWRITER_DEB=1.1.4-2
SQLITE_DEB=3.40.1-2+deb12u2
SQLITE_VERSION=3.40.1
# A journal written by two threads needs the serialized mode; the rest as SQLite comes.
SQLITE_CFLAGS=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_DQS=0)
OPENSSL_DEB=3.0.20-1~deb12u2
# OpenSSL reads its openssl.cnf, engines and providers from folders fixed at build time; left to
# default they would name the cache (\var\tmp\... on whatever drive), a folder any Windows user may
# create. Pointed instead at the folder OpenSSL's own Windows builds use, which only administrators
# may write.
OPENSSL_WINDIR="C:/Program Files/Common Files/SSL"
# (Configure would put the cache's path before a --openssldir of C:/..., so make is given the folders.)
OPENSSL_DIRS=("OPENSSLDIR=$OPENSSL_WINDIR" "ENGINESDIR=$OPENSSL_WINDIR/engines-3"
    "MODULESDIR=$OPENSSL_WINDIR/ossl-modules")
OPENSSL_CONFIG=(mingw64 no-shared no-tests)
PG_DEB=15.18-0+deb12u1
# Only the client library, with TLS; nothing of the server's (readline, ICU, zlib) is needed for it.
PG_CONFIG=(--without-readline --without-icu --without-zlib --with-ssl=openssl)
libs_key=$(key_of "$XLSXWRITER_DEB" "$SQLITE_DEB" "${SQLITE_CFLAGS[*]}" "$(cat "$ZEVADAV_ROOT/cmake/mingw-w64.cmake")" \
    "$(x86_64-w64-mingw32-gcc-posix -dumpfullversion 2>/dev/null || echo none)" \
    "$OPENSSL_DEB" "${OPENSSL_CONFIG[*]}" "${OPENSSL_DIRS[*]}" "$PG_DEB" "${PG_CONFIG[*]}" libs-5)
LIBS_PREFIX=$CACHE/libs-$libs_key

# With OpenSSL's MD5, as Debian builds it: its own copy defines MD5_Init and its kin too, which libpq's
# OpenSSL in the same program would clash with.
build_xlsxwriter() {
    [ -f "$LIBS_PREFIX/.xlsxwriter-done" ] && return
    build_openssl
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
        -DBUILD_SHARED_LIBS=OFF -DZLIB_LIBRARY=/usr/$TRIPLE/lib/libz.a \
        -DUSE_OPENSSL_MD5=ON -DOPENSSL_ROOT_DIR="$LIBS_PREFIX" -DOPENSSL_USE_STATIC_LIBS=TRUE \
        -DCMAKE_FIND_ROOT_PATH="$LIBS_PREFIX"
    logged xlsxwriter.log cmake --build "$build" --parallel "$JOBS"
    logged xlsxwriter.log cmake --install "$build"
    if $TRIPLE-nm --defined-only "$LIBS_PREFIX/lib/libxlsxwriter.a" | grep -q ' T MD5_Init$'; then
        echo "windows-build: libxlsxwriter carries its own MD5 beside OpenSSL's" >&2
        exit 1
    fi
    # zlib linked statically: Wine carries a zlib1.dll of its own and would hide a missing one; OpenSSL's
    # static libcrypto with the Windows libraries it needs.
    mkdir -p "$LIBS_PREFIX/lib/pkgconfig"
    cat >"$LIBS_PREFIX/lib/pkgconfig/xlsxwriter.pc" <<PC
prefix=$LIBS_PREFIX
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: libxlsxwriter
Description: A C library for creating Excel XLSX files
Version: ${XLSXWRITER_DEB%-*}
Cflags: -I\${includedir}
Libs: -L\${libdir} -lxlsxwriter -l:libz.a -lcrypto -lws2_32 -lcrypt32 -lgdi32 -ladvapi32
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

build_openssl() {
    [ -f "$LIBS_PREFIX/.openssl-done" ] && return
    step "OpenSSL $OPENSSL_DEB for MinGW (log: $LOGS/openssl.log)"
    local src
    src=$(debian_source openssl "$OPENSSL_DEB")
    local build=$CACHE/build/openssl
    rm -rf "$build" && mkdir -p "$build"
    : >"$LOGS/openssl.log"
    # The posix-thread compiler as everywhere else (OpenSSL itself uses Windows' threads).
    (cd "$build" &&
        logged openssl.log "$src/Configure" "${OPENSSL_CONFIG[@]}" --cross-compile-prefix=$TRIPLE- \
            CC=gcc-posix --prefix="$LIBS_PREFIX" --libdir=lib &&
        logged openssl.log make -j"$JOBS" build_libs "${OPENSSL_DIRS[@]}" &&
        logged openssl.log make install_dev "${OPENSSL_DIRS[@]}")
    local named
    named=$($TRIPLE-strings "$LIBS_PREFIX/lib/libcrypto.a")
    if grep -qF "$LIBS_PREFIX" <<<"$named" || ! grep -qxF "$OPENSSL_WINDIR/ossl-modules" <<<"$named"; then
        echo "windows-build: OpenSSL's own folders are not under $OPENSSL_WINDIR" >&2
        exit 1
    fi
    rm -rf "$build"
    touch "$LIBS_PREFIX/.openssl-done"
}

# libpq alone of PostgreSQL's tree, with OpenSSL from the cache. On Windows PostgreSQL makes libpq only
# as a DLL, so the static library is put together here from libpq's own objects and the two libraries of
# shared code it is linked with (src/common, src/port).
build_libpq() {
    [ -f "$LIBS_PREFIX/.libpq-done" ] && return
    build_openssl
    step "libpq $PG_DEB for MinGW (log: $LOGS/libpq.log)"
    local src
    src=$(debian_source postgresql-15 "$PG_DEB")
    local build=$CACHE/build/libpq
    rm -rf "$build" && mkdir -p "$build"
    : >"$LOGS/libpq.log"
    # OpenSSL's static libraries need Windows' sockets and certificate store in configure's link tests.
    (cd "$build" &&
        logged libpq.log "$src/configure" --host=$TRIPLE CC=$TRIPLE-gcc-posix "${PG_CONFIG[@]}" \
            --prefix="$LIBS_PREFIX" CPPFLAGS="-I$LIBS_PREFIX/include" LDFLAGS="-L$LIBS_PREFIX/lib" \
            LIBS="-lws2_32 -lgdi32 -lcrypt32" &&
        logged libpq.log make -j"$JOBS" -C src/interfaces/libpq)
    printf 'print-objs:\n\t@echo $(filter-out %%rc.o,$(OBJS))\n' >"$build/objs.mk"
    local objs
    objs=$(make -s -C "$build/src/interfaces/libpq" -f Makefile -f "$build/objs.mk" print-objs)
    [ -n "$objs" ] || { echo "windows-build: libpq's objects not found" >&2; exit 1; }
    # libpq carries a pthread of its own for Windows (pthread-win32.c: another mutex type, thread-specific
    # data that keeps nothing). Linked statically, its pthread_mutex_lock and kin would stand in for
    # winpthread's in the whole program, and std::mutex would be locked as the wrong type: renamed in every
    # object of the library to names of libpq's own.
    local renames=$build/pthread-renames lib
    $TRIPLE-nm --defined-only "$build/src/interfaces/libpq/pthread-win32.o" |
        awk '$2 == "T" && $3 ~ /^pthread_/ {print $3, "pq_" $3}' >"$renames"
    [ -s "$renames" ] || { echo "windows-build: libpq's pthread-win32.o defines no pthread functions" >&2; exit 1; }
    for o in $objs; do logged libpq.log $TRIPLE-objcopy --redefine-syms="$renames" "$build/src/interfaces/libpq/$o"; done
    for lib in src/common/libpgcommon_shlib.a src/port/libpgport_shlib.a; do
        logged libpq.log $TRIPLE-objcopy --redefine-syms="$renames" "$build/$lib"
    done
    mkdir -p "$LIBS_PREFIX/lib/pkgconfig" "$LIBS_PREFIX/include"
    rm -f "$LIBS_PREFIX/lib/libpq.a"
    {
        echo "CREATE $LIBS_PREFIX/lib/libpq.a"
        local o
        for o in $objs; do echo "ADDMOD $build/src/interfaces/libpq/$o"; done
        echo "ADDLIB $build/src/common/libpgcommon_shlib.a"
        echo "ADDLIB $build/src/port/libpgport_shlib.a"
        echo SAVE
        echo END
    } >"$build/libpq.mri"
    logged libpq.log $TRIPLE-ar -M <"$build/libpq.mri"
    logged libpq.log $TRIPLE-ranlib "$LIBS_PREFIX/lib/libpq.a"
    if $TRIPLE-nm "$LIBS_PREFIX/lib/libpq.a" | grep -qE ' [TU] pthread_'; then
        echo "windows-build: libpq.a still defines or calls pthread functions of its own name" >&2
        exit 1
    fi
    cp "$src/src/interfaces/libpq/libpq-fe.h" "$src/src/interfaces/libpq/libpq-events.h" \
        "$src/src/include/postgres_ext.h" "$build/src/include/pg_config_ext.h" "$LIBS_PREFIX/include/"
    # Everything in Libs, not Libs.private: CMake's pkg_check_modules gives its imported target only
    # Libs, and nothing here is a DLL that would bring its own.
    cat >"$LIBS_PREFIX/lib/pkgconfig/libpq.pc" <<PC
prefix=$LIBS_PREFIX
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: libpq
Description: PostgreSQL libpq library, static, with OpenSSL
Version: ${PG_DEB%%-*}
Cflags: -I\${includedir}
Libs: -L\${libdir} -lpq -lssl -lcrypto -lsecur32 -lshell32 -lws2_32 -lcrypt32 -lgdi32 -ladvapi32
PC
    rm -rf "$build"
    touch "$LIBS_PREFIX/.libpq-done"
}
