# The program's folder as the setup installs it, and the setup itself. Sourced after qt.sh and libs.sh.

# Where the DLLs the program needs come from: Qt, then the MinGW runtime (libstdc++, libgcc, winpthread).
dll_dirs() {
    echo "$QT_PREFIX/bin"
    dirname "$($TRIPLE-g++-posix -print-file-name=libstdc++-6.dll)"
    echo "/usr/$TRIPLE/lib"
}

# Copies into the folder $1 every DLL that its .exe and .dll files import, and what those import in turn,
# as far as the DLL comes from the places above (the rest are Windows' own). No cross-built windeployqt
# exists; objdump reads the import tables.
collect_dlls() {
    local stage=$1 dirs queue=() file name dir found
    mapfile -t dirs < <(dll_dirs)
    mapfile -t queue < <(find "$stage" -name '*.exe' -o -name '*.dll')
    while ((${#queue[@]})); do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for name in $($TRIPLE-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -e "$stage/$name" ] && continue
            found=
            for dir in "${dirs[@]}"; do
                if [ -f "$dir/$name" ]; then found=$dir/$name; break; fi
            done
            [ -n "$found" ] || continue
            cp "$found" "$stage/$name"
            $TRIPLE-strip --strip-unneeded "$stage/$name"
            queue+=("$stage/$name")
        done
    done
}

make_setup() {
    local version stage=$ZEVADAV_ROOT/build-win/stage
    version=$(sed -n 's/^project(zevadav VERSION \([0-9.]*\).*/\1/p' "$ZEVADAV_ROOT/CMakeLists.txt")
    SETUP=$ZEVADAV_ROOT/build-win/zevadav-setup-$version.exe
    step "the program's folder (build-win/stage) and its DLLs"
    rm -rf "$stage"
    logged program.log cmake --install "$ZEVADAV_ROOT/build-win" --strip
    # The window platform and the native look; the offscreen platform, on which zevadav-journal draws its
    # protocols without a window; nothing else of Qt's plugins is used.
    mkdir -p "$stage/platforms" "$stage/styles"
    cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$QT_PREFIX/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
    cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
    $TRIPLE-strip --strip-unneeded "$stage/platforms/qwindows.dll" "$stage/platforms/qoffscreen.dll" \
        "$stage/styles/qwindowsvistastyle.dll"
    collect_dlls "$stage"
    # The licence page: a word in Russian on what the licences mean here, then the GPL's own text (UTF-8
    # with its byte-order mark, which is how NSIS tells UTF-8 from the ANSI code page).
    local licence=$ZEVADAV_ROOT/build-win/packaging/licence.txt
    { printf '\xef\xbb\xbf'; cat "$ZEVADAV_ROOT/packaging/windows/licence.txt" /usr/share/common-licenses/GPL-3; } >"$licence"
    step "NSIS: $SETUP"
    rm -f "$SETUP"
    local pictures=$ZEVADAV_ROOT/build-win/packaging
    logged nsis.log makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
        -DICON="$pictures/zevadav.ico" -DWELCOME="$pictures/setup-welcome.bmp" \
        -DHEADER="$pictures/setup-header.bmp" -DLICENCE="$licence" -DOUTFILE="$SETUP" \
        "$ZEVADAV_ROOT/packaging/windows/zevadav.nsi"
    step "setup: $(du -h "$SETUP" | cut -f1)B, program folder: $(du -sh "$stage" | cut -f1)B"
}
