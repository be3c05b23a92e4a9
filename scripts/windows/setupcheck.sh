# The setup installed silently into the fresh prefix and removed again by its uninstaller, for every
# user and, in a prefix of its own, for the current user only by a user who cannot write where
# administrator rights are needed: checked by the files and registry entries themselves (a setup that
# cannot start under Wine may still exit 0). Sourced after wine.sh.
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zevadav'
FONTS_KEY='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'

installed_files() {
    echo "$PROGRAM_DIR/zevadav.exe"
    echo "$PROGRAM_DIR/zevadav-journal.exe"
    echo "$PROGRAM_DIR/uninstall.exe"
    echo "$PROGRAM_DIR/qt.conf"
    echo "$PROGRAM_DIR/translations/qtbase_ru.qm"
    echo "$PROGRAM_DIR/norms/microclimate-norms.txt"
    echo "$PROGRAM_DIR/platforms/qwindows.dll"
    echo "$PROGRAM_DIR/platforms/qoffscreen.dll"
    echo "$PROGRAM_DIR/styles/qwindowsvistastyle.dll"
    local dll face
    for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Charts libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
        echo "$PROGRAM_DIR/$dll.dll"
    done
    for face in Sans-Regular Sans-Bold Sans-Italic Sans-BoldItalic Serif-Regular Serif-Bold Serif-Italic Serif-BoldItalic; do
        echo "$PROGRAM_DIR/fonts/Liberation$face.ttf"
    done
    echo "$PROGRAM_DIR/fonts/GOST_type_A.TTF"
    echo "$PROGRAM_DIR/fonts/Digirtu_.ttf"
    echo "$PROGRAM_DIR/licenses/GPL-3"
    echo "$PROGRAM_DIR/licenses/Liberation-fonts.txt"
    echo "$PROGRAM_DIR/licenses/PostgreSQL-libpq.txt"
    echo "$PROGRAM_DIR/licenses/OpenSSL.txt"
    echo "$WINEPREFIX/drive_c/windows/Fonts/GOST_type_A.TTF"
    echo "$WINEPREFIX/drive_c/windows/Fonts/Digirtu_.ttf"
    echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ЗЕЛТ Zevadav.lnk"
}

# Whether a registry value exists (reg.exe's exit code), its output kept in a file.
reg_has() {
    "$WINE" reg query "$1" /v "$2" >>"$OUT/reg.log" 2>&1
}

install_setup() {
    step "installing $(basename "$SETUP") silently for every user (/S /ALLUSERS)"
    wine_run "$OUT/setup.log" "$SETUP" /S /ALLUSERS || true
    local missing=0 file
    while IFS= read -r file; do
        if [ ! -f "$file" ]; then echo "  missing after the setup: $file" >&2; missing=1; fi
    done < <(installed_files)
    reg_has "$UNINSTALL_KEY" UninstallString || { echo "  no uninstaller in Programs and Features" >&2; missing=1; }
    reg_has "$UNINSTALL_KEY" Publisher || missing=1
    reg_has "$UNINSTALL_KEY" DisplayName || missing=1
    reg_has "$FONTS_KEY" "GOST type A (TrueType)" || { echo "  GOST type A not registered" >&2; missing=1; }
    reg_has "$FONTS_KEY" "Digital Readout Thick Upright (TrueType)" || missing=1
    ((missing == 0)) || { echo "windows-check: the setup did not install everything" >&2; exit 1; }
    step "installed: $(find "$PROGRAM_DIR" -type f | wc -l) files in C:\\Program Files\\Zevadav, the faces, the Start-menu entry, the uninstaller"
}

uninstall_setup() {
    step "uninstalling silently (uninstall.exe /S /ALLUSERS)"
    wine_run "$OUT/uninstall.log" "$PROGRAM_DIR/uninstall.exe" /S /ALLUSERS || true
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

# --- for the current user only, by a user without administrator rights

# Wine cannot take administrator rights away from a Windows user, so the setup runs as another Linux user
# (nobody) in a prefix of its own, in which Program Files, ProgramData and the system's font folder are the
# machine's (root's) and cannot be written: a setup that wrote there, as only an administrator may, fails.
# The machine's registry hive cannot be closed so; that nothing was written under HKLM is checked instead.
USER_UID=65534
as_user() {
    setpriv --reuid=$USER_UID --regid=$USER_UID --clear-groups \
        env HOME="$SHARED/user-home" WINEPREFIX="$SHARED/user-prefix" USER=nobody LOGNAME=nobody "$@"
}
user_reg_has() { as_user "$WINE" reg query "$1" /v "$2" >>"$OUT/user-reg.log" 2>&1; }

user_files() {
    echo "$USER_PROGRAM_DIR/zevadav.exe"
    echo "$USER_PROGRAM_DIR/zevadav-journal.exe"
    echo "$USER_PROGRAM_DIR/uninstall.exe"
    echo "$USER_PROGRAM_DIR/Qt6Widgets.dll"
    echo "$USER_PROGRAM_DIR/platforms/qwindows.dll"
    echo "$USER_PROGRAM_DIR/fonts/LiberationSans-Regular.ttf"
    echo "$USER_PROGRAM_DIR/fonts/GOST_type_A.TTF"
    echo "$USER_DIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ЗЕЛТ Zevadav.lnk"
}

check_current_user_setup() {
    local key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zevadav' missing=0 file folder
    local prefix=$SHARED/user-prefix setup=$SHARED/$(basename "$SETUP")
    step "a prefix of its own for a user without administrator rights ($prefix, Linux user nobody)"
    mkdir -p "$SHARED/user-home" "$prefix"
    chown $USER_UID:$USER_UID "$SHARED/user-home" "$prefix"
    cp "$SETUP" "$setup"
    chmod 644 "$setup"
    as_user "$WINE" wineboot --init >>"$OUT/user-wine.log" 2>&1
    as_user "$WINESERVER" -w
    USER_DIR=$prefix/drive_c/users/nobody
    USER_PROGRAM_DIR=$USER_DIR/AppData/Local/Programs/Zevadav
    for folder in "Program Files" "Program Files (x86)" ProgramData windows/Fonts; do
        chown -R root:root "$prefix/drive_c/$folder"
        chmod -R go-w "$prefix/drive_c/$folder"
    done
    if as_user touch "$prefix/drive_c/Program Files/probe" 2>/dev/null; then
        echo "windows-check: the user can write into Program Files" >&2
        exit 1
    fi

    step "installing $(basename "$SETUP") silently for the current user (/S /CURRENTUSER)"
    as_user "$WINE" "$setup" /S /CURRENTUSER >>"$OUT/user-setup.log" 2>&1 || true
    while IFS= read -r file; do
        if [ ! -f "$file" ]; then echo "  missing after the setup: $file" >&2; missing=1; fi
    done < <(user_files)
    user_reg_has "$key" DisplayName || { echo "  no uninstall entry under the current user" >&2; missing=1; }
    user_reg_has "$key" UninstallString || missing=1
    if user_reg_has "$UNINSTALL_KEY" DisplayName; then echo "  an uninstall entry for every user" >&2; missing=1; fi
    if user_reg_has "$FONTS_KEY" "GOST type A (TrueType)"; then echo "  a face for every user" >&2; missing=1; fi
    ((missing == 0)) || { echo "windows-check: the setup for the current user did not install as it should" >&2; exit 1; }
    step "installed for nobody: $(find "$USER_PROGRAM_DIR" -type f | wc -l) files in %LOCALAPPDATA%\\Programs\\Zevadav, the user's Start-menu entry, the uninstall entry under HKCU, nothing under HKLM"

    # The user's program starts from there with the faces beside it, and leaves the user's data behind.
    as_user "$WINE_RU" "$USER_PROGRAM_DIR/zevadav.exe" >"$OUT/user-program.log" 2>&1 &
    local pid=$! main
    wait_until 60 has_window "$MAIN_TITLE" || fail_drive "the user's program shows no main window"
    main=$(visible_window "$MAIN_TITLE")
    wait_until 5 has_splash || true
    wait_until 20 eval '! has_splash' || fail_drive "the user's program keeps its splash"
    sleep 1
    shot "$main" "$ZEVADAV_ROOT/build-win/windows-user.png"
    click "$main" "${MENU_EXIT[@]}"
    wait_until 30 eval '! kill -0 "$pid" 2>/dev/null' || fail_drive "the user's program did not end after Выход"
    [ -f "$USER_DIR/AppData/Local/Zevadav/journal.sqlite" ] || fail_drive "the user's program kept no journal"

    step "uninstalling for the current user (uninstall.exe /S /CURRENTUSER)"
    as_user "$WINE" "$USER_PROGRAM_DIR/uninstall.exe" /S /CURRENTUSER >>"$OUT/user-uninstall.log" 2>&1 || true
    for _ in $(seq 120); do [ ! -e "$USER_PROGRAM_DIR/uninstall.exe" ] && break; sleep 0.5; done
    sleep 2
    local left=0
    while IFS= read -r file; do
        if [ -e "$file" ]; then echo "  left after the uninstaller: $file" >&2; left=1; fi
    done < <(user_files)
    [ ! -e "$USER_PROGRAM_DIR" ] || { echo "  left: $USER_PROGRAM_DIR" >&2; left=1; }
    if user_reg_has "$key" DisplayName; then echo "  still in Programs and Features" >&2; left=1; fi
    [ -f "$USER_DIR/AppData/Local/Zevadav/journal.sqlite" ] || { echo "  the user's journal went with the program" >&2; left=1; }
    ((left == 0)) || { echo "windows-check: the uninstaller for the current user left things behind or took the user's data" >&2; exit 1; }
    as_user "$WINESERVER" -k 2>/dev/null || true
    step "uninstalled for nobody: program folder, Start-menu entry and uninstall entry gone; the journal stays"
}
