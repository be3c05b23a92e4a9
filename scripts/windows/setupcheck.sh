# The setup installed silently into the fresh prefix and removed again by its uninstaller: checked by
# the files and registry entries themselves (a setup that cannot start under Wine may still exit 0).
# Sourced after wine.sh.
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zevadav'
FONTS_KEY='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'

installed_files() {
    echo "$PROGRAM_DIR/zevadav.exe"
    echo "$PROGRAM_DIR/uninstall.exe"
    echo "$PROGRAM_DIR/qt.conf"
    echo "$PROGRAM_DIR/translations/qtbase_ru.qm"
    echo "$PROGRAM_DIR/norms/microclimate-norms.txt"
    echo "$PROGRAM_DIR/platforms/qwindows.dll"
    echo "$PROGRAM_DIR/styles/qwindowsvistastyle.dll"
    local dll
    for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Charts libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
        echo "$PROGRAM_DIR/$dll.dll"
    done
    echo "$WINEPREFIX/drive_c/windows/Fonts/GOST_type_A.TTF"
    echo "$WINEPREFIX/drive_c/windows/Fonts/Digirtu_.ttf"
    echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ЗЕЛТ Zevadav.lnk"
}

# Whether a registry value exists (reg.exe's exit code), its output kept in a file.
reg_has() {
    "$WINE" reg query "$1" /v "$2" >>"$OUT/reg.log" 2>&1
}

install_setup() {
    step "installing $(basename "$SETUP") silently (/S)"
    wine_run "$OUT/setup.log" "$SETUP" /S || true
    local missing=0 file
    while IFS= read -r file; do
        if [ ! -f "$file" ]; then echo "  missing after the setup: $file" >&2; missing=1; fi
    done < <(installed_files)
    reg_has "$UNINSTALL_KEY" UninstallString || { echo "  no uninstaller in Programs and Features" >&2; missing=1; }
    reg_has "$UNINSTALL_KEY" DisplayName || missing=1
    reg_has "$FONTS_KEY" "GOST type A (TrueType)" || { echo "  GOST type A not registered" >&2; missing=1; }
    reg_has "$FONTS_KEY" "Digital Readout Thick Upright (TrueType)" || missing=1
    ((missing == 0)) || { echo "windows-check: the setup did not install everything" >&2; exit 1; }
    step "installed: $(find "$PROGRAM_DIR" -type f | wc -l) files in C:\\Program Files\\Zevadav, the faces, the Start-menu entry, the uninstaller"
}

uninstall_setup() {
    step "uninstalling silently (uninstall.exe /S)"
    wine_run "$OUT/uninstall.log" "$PROGRAM_DIR/uninstall.exe" /S || true
    # The uninstaller runs on as a copy of itself in the temporary folder: wait for what it removes.
    for _ in $(seq 120); do
        [ ! -e "$PROGRAM_DIR/zevadav.exe" ] && [ ! -e "$PROGRAM_DIR/uninstall.exe" ] && break
        sleep 0.5
    done
    sleep 2
    local left=0 file
    while IFS= read -r file; do
        if [ -e "$file" ]; then echo "  left after the uninstaller: $file" >&2; left=1; fi
    done < <(installed_files)
    [ ! -e "$PROGRAM_DIR" ] || { echo "  left: $PROGRAM_DIR" >&2; left=1; }
    if reg_has "$UNINSTALL_KEY" DisplayName; then echo "  still in Programs and Features" >&2; left=1; fi
    if reg_has "$FONTS_KEY" "GOST type A (TrueType)"; then echo "  GOST type A still registered" >&2; left=1; fi
    ((left == 0)) || { echo "windows-check: the uninstaller left things behind" >&2; exit 1; }
    step "uninstalled: program folder, faces, Start-menu entry and registry entries gone"
}
