# Qt for MinGW in the cache: qtbase from Debian's source package, Qt Charts from the module tarball.
# Sourced after lib.sh; sets QT_PREFIX. Each part is built once per key (versions, flags, toolchain).
QT_VERSION=6.4.2
QTBASE_DEB=6.4.2+dfsg-10
QTCHARTS_SHA256=e3686c776025ca22f2a3a31d6940a06089502854a50c6d46648aa7cb05e0fa07
QT_SOURCES=${ZEVADAV_QT_SOURCES:-$ZEVADAV_ROOT/../shared/third-party}

# Only what the program uses: Core, Gui, Widgets, Test, and OpenGL/OpenGLWidgets for Qt Charts.
# The bundled zlib, libpng, libjpeg, pcre2, freetype and harfbuzz: the DLLs then need nothing beyond
# Windows and the MinGW runtime.
qt_flags=(
    -release -opensource -confirm-license -xplatform win32-g++
    -nomake examples -nomake tests -no-pkg-config -no-icu -no-openssl -no-zstd -no-dbus -no-direct2d
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent -no-feature-xml
    -no-feature-androiddeployqt
)
qt_key=$(key_of "$QTBASE_DEB" "${qt_flags[*]}" "$(cat "$ZEVADAV_ROOT/cmake/mingw-w64.cmake")" \
    "$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none)")
QT_PREFIX=$CACHE/qt-$QT_VERSION-$qt_key
QT_TOOLCHAIN=$QT_PREFIX/mingw-w64.cmake

# Debian's qtbase tarball lacks src/3rdparty/wintab (the tablet interface's header, which the Windows
# platform plugin needs): Wine's LGPL wintab.h and pktdef.h stand in, with the two macros they take from
# Wine's own headers.
add_wintab() {
    local dir=$1 wine=/usr/include/wine/wine/windows
    [ -f "$dir/wintab.h" ] && return
    mkdir -p "$dir"
    cp "$wine/wintab.h" "$dir/wine_wintab.h"
    cp "$wine/pktdef.h" "$dir/pktdef.h"
    cat >"$dir/wintab.h" <<'H'
/* Wine's wintab.h (LGPL 2.1+, from libwine-dev) with what it takes from Wine's winnt.h. */
#ifndef ZEVADAV_WINTAB_H
#define ZEVADAV_WINTAB_H
#ifndef DECL_WINELIB_TYPE_AW
#ifdef UNICODE
#define WINELIB_NAME_AW(func) func##W
#else
#define WINELIB_NAME_AW(func) func##A
#endif
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
#define API WINAPI
#endif
#include "wine_wintab.h"
#endif
H
}

# Qt 6.4's Windows platform plugin refers to the DirectWrite font database whenever directwrite3 is on,
# but QtGui builds that database only with Direct2D, which is left out here: the plugin would not link.
# The plugin then asks for it only where QtGui has it (the database is used only on request,
# -platform windows:fontengine=directwrite; the default is GDI's).
patch_qtbase() {
    local f=$1/src/plugins/platforms/windows/qwindowsintegration.cpp
    sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' "$f"
    if [ "$(grep -c '^#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)$' "$f")" != 2 ]; then
        echo "windows-build: qtbase's $f is not as expected (the DirectWrite guard)" >&2
        exit 1
    fi
}

build_qtbase() {
    [ -f "$QT_PREFIX/.qtbase-done" ] && return
    step "qtbase $QT_VERSION for MinGW: about 45 minutes on 2 cores (log: $LOGS/qtbase.log)"
    local src
    src=$(debian_source qt6-base "$QTBASE_DEB")
    add_wintab "$src/src/3rdparty/wintab"
    patch_qtbase "$src"
    mkdir -p "$QT_PREFIX"
    cp "$ZEVADAV_ROOT/cmake/mingw-w64.cmake" "$QT_TOOLCHAIN"
    # Named by the key, so that a build that was stopped goes on where it stopped.
    local build=$CACHE/build/qtbase-$qt_key
    if [ ! -f "$build/build.ninja" ]; then
        rm -rf "$build" && mkdir -p "$build"
        : >"$LOGS/qtbase.log"
        (cd "$build" && logged qtbase.log "$src/configure" -prefix "$QT_PREFIX" "${qt_flags[@]}" \
            -qt-host-path /usr -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QT_TOOLCHAIN" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
    else
        step "going on with the qtbase build in $build"
    fi
    logged qtbase.log cmake --build "$build" --parallel "$JOBS"
    logged qtbase.log cmake --install "$build"
    rm -rf "$build"
    touch "$QT_PREFIX/.qtbase-done"
}

build_qtcharts() {
    [ -f "$QT_PREFIX/.qtcharts-done" ] && return
    step "Qt Charts $QT_VERSION for MinGW: about 5 minutes (log: $LOGS/qtcharts.log)"
    local tarball=$QT_SOURCES/qtcharts-everywhere-src-$QT_VERSION.tar.xz
    [ -f "$tarball" ] || { echo "windows-build: $tarball is missing (set ZEVADAV_QT_SOURCES)" >&2; exit 1; }
    check_sha256 "$tarball" "$QTCHARTS_SHA256"
    local src=$CACHE/src/qtcharts-everywhere-src-$QT_VERSION
    [ -d "$src" ] || tar -xf "$tarball" -C "$CACHE/src"
    local build=$CACHE/build/qtcharts
    rm -rf "$build" && mkdir -p "$build"
    : >"$LOGS/qtcharts.log"
    (cd "$build" && logged qtcharts.log "$QT_PREFIX/bin/qt-configure-module" "$src")
    logged qtcharts.log cmake --build "$build" --parallel "$JOBS"
    logged qtcharts.log cmake --install "$build"
    rm -rf "$build"
    touch "$QT_PREFIX/.qtcharts-done"
}
