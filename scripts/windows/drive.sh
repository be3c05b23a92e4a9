# The installed program under Wine on the virtual screen, as a Russian Windows with no faces but the
# setup's draws it, against the meter emulator on COM11, which it finds again on COM2 after it was
# unplugged; driven as a user would: xdotool clicks and keys (the program has no hooks for tests).
# Sourced after wine.sh and unittests.sh.
MAIN_TITLE='ЗЕЛТ ТНС Zevadav'
APP_TITLE='ЗЕЛТ Zevadav'

# How many times the computer sent the byte 0x$1 of its own (a command or a command's parameter) in the
# transcript $2 (wire.txt unless given): the meter echoes what the computer sends, the computer echoes
# the meter's data bytes; echoes do not count.
wire_count() {
    awk -v want="0x$1" '
        $3 == "PC->meter" { echo = last == "meter->PC" && lastByte == $4 && lastData; own = !echo
                            if (own && $4 == want) n++ }
        $3 == "meter->PC" { lastData = !(last == "PC->meter" && lastByte == $4 && own) }
        { last = $3; lastByte = $4 }
        END { print n + 0 }' "${2:-$OUT/wire.txt}" 2>/dev/null || echo 0
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false when the time is up.
wait_until() {
    local limit=$(($1 * 4))
    shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.25; done
    return 1
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
has_window() { [ -n "$(visible_window "$1")" ]; }
at_least() { (($(wire_count "$1" "${3:-}") >= $2)); }
# The splash (the about window) is titled like the program, as a message box is: it is told by its size.
splash_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$APP_TITLE\$" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        ((WIDTH == 604 && HEIGHT == 211)) && { echo "$id"; return; }
    done
}
has_splash() { [ -n "$(splash_window)" ]; }
file_in_protocols() { compgen -G "$PROTOCOLS/*.$1" >/dev/null; }

# Clicks at a point given in the window's own coordinates.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }
keys() { xdotool key --delay 150 "$@"; sleep 0.3; }

shot() { import -window "$1" "$2" 2>>"$OUT/xvfb.log"; }

fail_drive() {
    echo "windows-check: $*" >&2
    import -window root "$OUT/failure.png" 2>/dev/null || true
    echo "  screen at the failure: $OUT/failure.png; wire: $OUT/wire.txt; program: $OUT/program.log" >&2
    exit 1
}

# Points in the windows' own coordinates, as the forms lay them out (menu bar 18 px, tabs 20 px above
# the page; the start and download buttons span the page's foot; "Настройки" at the bar's right end).
PAGE_BUTTON=(327 522)
LOGGER_TAB=(147 29)
DATA_TAB=(624 550)
MENU_EXCEL=(75 9)
MENU_ASSESS=(249 9)
MENU_HELP=(492 9)
MENU_EXIT=(528 9)
SETTINGS_BUTTON=(620 9)
REPORT_BUTTON=(329 480) # "Сохранить отчёт", beside "Протокол..."
ASSESS_LOGGER=(170 56)  # the assessment's data: "Дата логгер" (the session's data are its live readings at first)

# A secondary window belongs to the main window: Wine makes the owner the window's transient parent and
# keeps it off the taskbar.
check_owned() {
    local name=$1 id=$2 transient state
    transient=$(xprop -id "$id" WM_TRANSIENT_FOR 2>>"$OUT/xvfb.log" | grep -o '0x[0-9a-f]*' || true)
    state=$(xprop -id "$id" _NET_WM_STATE 2>>"$OUT/xvfb.log" || true)
    [ -n "$transient" ] && (($(printf '%d' "$transient") == MAIN)) ||
        fail_drive "the $name window does not belong to the main window (WM_TRANSIENT_FOR: ${transient:-none})"
    grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$state" || fail_drive "the $name window has a taskbar button ($state)"
    OWNED+=("$name")
}

# Opens a secondary window with a click, pictures it into build-win/windows-$2.png and checks its owner.
picture_window() {
    local title=$1 name=$2 id
    shift 2
    click "$MAIN" "$@"
    wait_until 10 has_window "$title" || fail_drive "no window \"$title\" after a click at $*"
    id=$(visible_window "$title")
    sleep 1
    shot "$id" "$ZEVADAV_ROOT/build-win/windows-$name.png"
    check_owned "$name" "$id"
}

# A message box that tells where a file went (no application opens it under Wine): its OK button.
close_message_box() {
    local box width height
    wait_until 5 has_window '^ЗЕЛТ Zevadav$' || return 0
    box=$(visible_window '^ЗЕЛТ Zevadav$')
    eval "$(xdotool getwindowgeometry --shell "$box")"
    click "$box" $((WIDTH - 50)) $((HEIGHT - 24))
    wait_until 5 eval '! has_window "^ЗЕЛТ Zevadav\$"' || fail_drive "the message box did not close"
}

# The question asked before a protocol is issued with what it lacks (no customer, no point, ...): "Да",
# the default button, left of "Нет".
answer_issue_question() {
    local box width height
    wait_until 10 has_window '^Протокол$' || fail_drive "no question before the protocol was issued"
    box=$(visible_window '^Протокол$')
    eval "$(xdotool getwindowgeometry --shell "$box")"
    click "$box" $((WIDTH - 131)) $((HEIGHT - 24))
    wait_until 5 eval '[ "$(visible_window "^Протокол\$")" != "$box" ]' ||
        fail_drive "the question before the protocol did not close"
}

# The protocol issued: its number and files told, with "OK" left of "Открыть папку".
close_issued_box() {
    local box
    wait_until 30 has_window '^Протокол$' || fail_drive "the protocol issued was not told"
    box=$(visible_window '^Протокол$')
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$box")"
    click "$box" $((WIDTH - 140)) $((HEIGHT - 24))
    wait_until 5 eval '! has_window "^Протокол\$"' || fail_drive "the box that tells the protocol issued did not close"
}

run_program() {
    PROTOCOLS="$WIN_USER_DIR/Documents/Протоколы"
    OWNED=()
    # The meter on COM11 alone: COM1 (the machine's ttyS0) is silent, COM2 has nothing on it yet.
    start_emulator COM11 meter --transcript "$OUT/wire.txt" --records 40 --rh 45.5 --tair 21.3 --tglobe 26.0
    step "starting the installed program, in Russian and with no faces but the setup's, the meter on COM11 only"
    "$WINE_RU" "C:\\Program Files\\Zevadav\\zevadav.exe" >"$OUT/program.log" 2>&1 &
    PROGRAM_PID=$!
    wait_until 60 has_window "$MAIN_TITLE" || fail_drive "no main window within a minute"
    MAIN=$(visible_window "$MAIN_TITLE")
    # The search finds the meter on COM11 (the probe 0x37), then the identification asks 0xA7.
    wait_until 30 at_least A7 1 || fail_drive "the meter on COM11 was not identified (no 0xA7 on the wire)"
    step "identified on COM11: $(wire_count 37) probe and the identification (0xA7) on the wire"
    # The about window shows for ten seconds from the first second on; clicks wait until it is gone.
    wait_until 5 has_splash || fail_drive "no splash titled \"$APP_TITLE\""
    sleep 1
    shot "$(splash_window)" "$ZEVADAV_ROOT/build-win/windows-splash.png"
    check_owned splash "$(splash_window)"
    wait_until 20 eval '! has_splash' || fail_drive "the about window stays"

    click "$MAIN" "${PAGE_BUTTON[@]}" # Старт
    wait_until 30 at_least A3 3 || fail_drive "no read cycles (0xA3) after a click on Старт"
    step "live readings on COM11: $(wire_count A3) read cycles (0xA3)"

    # Unplugged during monitoring and plugged into another socket: the same meter answers on COM2.
    stop_emulator 0
    start_emulator COM2 meter-again --transcript "$OUT/wire2.txt" --records 40 --rh 45.5 --tair 21.3 --tglobe 26.0
    local t0=$SECONDS
    wait_until 60 at_least A7 1 "$OUT/wire2.txt" || fail_drive "the meter on COM2 was not found again (no 0xA7 on its wire)"
    step "found again on COM2 $((SECONDS - t0)) s after it was moved, without a restart ($(wire_count 37 "$OUT/wire2.txt") probe, 0xA7)"
    sleep 1
    shot "$MAIN" "$ZEVADAV_ROOT/build-win/windows-found-again.png"

    # Monitoring that was on goes on by itself on the new port: no press.
    wait_until 30 at_least A3 3 "$OUT/wire2.txt" || fail_drive "monitoring did not go on on COM2 by itself (no read cycles, 0xA3)"
    step "monitoring went on by itself on COM2: $(wire_count A3 "$OUT/wire2.txt") read cycles (0xA3)"
    sleep 1
    shot "$MAIN" "$ZEVADAV_ROOT/build-win/windows.png"
    click "$MAIN" "${DATA_TAB[@]}" # the table
    sleep 1
    shot "$MAIN" "$ZEVADAV_ROOT/build-win/windows-data.png"
    click "$MAIN" "${PAGE_BUTTON[@]}" # Стоп

    click "$MAIN" "${LOGGER_TAB[@]}"
    click "$MAIN" "${PAGE_BUTTON[@]}" # Загрузить
    wait_until 90 at_least AD 40 "$OUT/wire2.txt" ||
        fail_drive "the 40 records were not asked for (0xAD: $(wire_count AD "$OUT/wire2.txt"))"
    sleep 2
    step "logger: $(wire_count AD "$OUT/wire2.txt") record requests (0xAD) for the 40 records"

    click "$MAIN" "${MENU_EXCEL[@]}"
    wait_until 30 file_in_protocols xlsx || fail_drive "no .xlsx protocol in $PROTOCOLS"
    close_message_box
    check_protocol "$(compgen -G "$PROTOCOLS/*.xlsx" | head -n1)"

    picture_window 'Оценка ТНС' assessment "${MENU_ASSESS[@]}"
    click "$(visible_window 'Оценка ТНС')" "${ASSESS_LOGGER[@]}" # the 40 records just downloaded
    sleep 1
    click "$(visible_window 'Оценка ТНС')" "${REPORT_BUTTON[@]}"
    answer_issue_question
    wait_until 30 file_in_protocols pdf || fail_drive "no PDF report in $PROTOCOLS"
    close_issued_box
    check_report "$(compgen -G "$PROTOCOLS/*.pdf" | head -n1)"
    click "$MAIN" "${MENU_ASSESS[@]}" # closes it

    picture_window 'Настройки' settings "${SETTINGS_BUTTON[@]}"
    click "$MAIN" "${SETTINGS_BUTTON[@]}"
    picture_window 'Помощь' help "${MENU_HELP[@]}"
    click "$MAIN" "${MENU_HELP[@]}"
    step "pictures: build-win/windows*.png; owned by the main window, no taskbar buttons: ${OWNED[*]}"

    # The setup put the faces beside the program and in the system's font folder: the program found them
    # and installed nothing for the user.
    if reg_has 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Fonts' "GOST type A (TrueType)"; then
        fail_drive "the program installed the faces for the user although the setup had installed them"
    fi

    t0=$SECONDS
    click "$MAIN" "${MENU_EXIT[@]}"
    wait_until 30 eval '! kill -0 "$PROGRAM_PID" 2>/dev/null' || fail_drive "the program did not end after Выход"
    step "Выход ended the program in $((SECONDS - t0)) s"
    stop_emulators
    check_journal "$WIN_USER_DIR/AppData/Local/Zevadav/journal.sqlite"
}

# The journal in %LOCALAPPDATA%\Zevadav: whole, the run ended normally, its readings and records there.
check_journal() {
    local file=$1 session
    [ -f "$file" ] || fail_drive "no journal at %LOCALAPPDATA%\\Zevadav\\journal.sqlite"
    [ "$(sqlite3 "$file" 'PRAGMA integrity_check')" = ok ] || fail_drive "the journal fails its integrity check"
    session=$(sqlite3 "$file" "SELECT clean || ' ' || model || ' ' || port || ' ' ||
        (SELECT count(*) FROM readings WHERE session = s.id) || ' ' ||
        (SELECT count(*) FROM records WHERE session = s.id) FROM sessions s ORDER BY id DESC LIMIT 1")
    read -r clean model port readings records <<<"$session"
    [ "$clean $model $port" = "1 ЛРГ/24 COM2" ] && ((readings >= 6 && records == 40)) ||
        fail_drive "the journal's session is \"$session\", not a clean one of ЛРГ/24 found again on COM2 with the readings and 40 records"
    step "journal: %LOCALAPPDATA%\\Zevadav\\journal.sqlite, the run ended normally, $readings readings and $records records"
}

# The logger protocol: a whole package, the title, the header and one row per record.
check_protocol() {
    local file=$1 sheet rows
    unzip -tq "$file" >>"$OUT/protocol.log" 2>&1 || fail_drive "$file is not a whole workbook"
    sheet=$(unzip -p "$file" xl/worksheets/sheet1.xml)
    rows=$(grep -o '<row ' <<<"$sheet" | wc -l)
    grep -q 'ПРОТОКОЛ ИЗМЕРЕНИЙ ПАРАМЕТРОВ МИКРОКЛИМАТА' <<<"$sheet" || fail_drive "no protocol title in $file"
    ((rows == 42)) || fail_drive "$file has $rows rows, not the title, the header and 40 records"
    step "protocol: Documents\\Протоколы\\$(basename "$file") (a title, a header and 40 records)"
}

# The report: its texts, and its faces: the program's own, regular and bold, embedded (no fallback face
# of the machine's, no page printed all in bold).
check_report() {
    local file=$1 text fonts
    text=$(pdftotext -layout "$file" - 2>>"$OUT/report.log") || fail_drive "$file is no PDF"
    grep -q 'измерений и оценки параметров микроклимата' <<<"$text" && grep -q 'Протокол № [0-9]*-[0-9]*' <<<"$text" &&
        grep -q 'ЛРГ/24' <<<"$text" && grep -q 'Стр. 1 из' <<<"$text" ||
        fail_drive "$file lacks the title, its number, the meter or its page number"
    [ -s "${file%.pdf}.odt" ] || fail_drive "no editable copy beside $file"
    fonts=$(pdffonts "$file" 2>>"$OUT/report.log" | tail -n +3)
    printf '%s\n' "$fonts" >"$OUT/report-fonts.txt"
    grep -Eq 'LiberationSans(-Regular)? .* yes' <<<"$fonts" && grep -Eq 'LiberationSans-Bold .* yes' <<<"$fonts" ||
        fail_drive "the report's faces are not Liberation Sans regular and bold, embedded: $(awk '{print $1}' <<<"$fonts" | tr '\n' ' ')"
    ! awk '{print $1}' <<<"$fonts" | grep -qv 'LiberationSans' ||
        fail_drive "the report draws in other faces too: $(awk '{print $1}' <<<"$fonts" | tr '\n' ' ')"
    step "report: Documents\\Протоколы\\$(basename "$file") ($(grep -o 'Протокол № [0-9]*-[0-9]*' <<<"$text" | head -n1)); faces: $(awk '{print $1}' <<<"$fonts" | sed 's/^[A-Z]*+//' | sort -u | tr '\n' ' ')"
}
