# The laboratory's server for the check: a PostgreSQL server of the check's own on the loopback (TLS from a
# CA of its own, scram passwords, no connection without TLS), its register made by the program's own setup
# script with one engineer's login, the server in the program's settings, and the installed command line
# (zevadav-journal.exe) against it under Wine: a protocol whose number is drawn from the server, the
# laboratory's register read over verify-full, and a wrong password refused with exit code 8. Sourced after
# wine.sh.
LAB_ENGINEER=petrova
LAB_PASSWORD='Пароль лаборатории 7qZ'
LAB_FIRST=700 # the year's numbers given before: the drawn one cannot be mistaken for a local one

# A command as the server's user: PostgreSQL will not run as root.
as_server() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

lab_psql() { psql -X -q -At -h "$LAB_DIR" -p "$LAB_PORT" -U postgres -d zevadav -c "$1"; }

start_lab_server() {
    local bin
    bin=$(pg_config --bindir)
    # Outside the build tree: the server's user must reach its folder.
    LAB_DIR=$(mktemp -d /tmp/zevadav-labserver.XXXXXX)
    chmod 755 "$LAB_DIR"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$LAB_DIR"
    LAB_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat >"$LAB_DIR/openssl.cnf" <<'CNF'
[req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1
CNF
    local key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -config "$LAB_DIR/openssl.cnf")
    {
        as_server openssl req -x509 "${key[@]}" -extensions authority -days 30 -subj "/CN=Zevadav check CA" \
            -keyout "$LAB_DIR/ca.key" -out "$LAB_DIR/ca.crt" &&
            as_server openssl req -new "${key[@]}" -subj /CN=localhost -keyout "$LAB_DIR/server.key" \
                -out "$LAB_DIR/server.csr" &&
            as_server openssl x509 -req -in "$LAB_DIR/server.csr" -CA "$LAB_DIR/ca.crt" -CAkey "$LAB_DIR/ca.key" \
                -set_serial 0x"$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')" -days 30 \
                -extfile "$LAB_DIR/openssl.cnf" -extensions server -out "$LAB_DIR/server.crt" &&
            as_server chmod 600 "$LAB_DIR/server.key" &&
            as_server "$bin/initdb" -D "$LAB_DIR/data" -U postgres -E UTF8 --locale=C.UTF-8 --auth-local=trust
    } >>"$OUT/labserver.log" 2>&1 || { tail -n 20 "$OUT/labserver.log" >&2; echo "windows-check: the laboratory's server was not made" >&2; exit 1; }
    cat >>"$LAB_DIR/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $LAB_PORT
unix_socket_directories = '$LAB_DIR'
ssl = on
ssl_cert_file = '$LAB_DIR/server.crt'
ssl_key_file = '$LAB_DIR/server.key'
fsync = off
CONF
    printf 'local all postgres trust\nhostssl all all 127.0.0.1/32 scram-sha-256\nhost all all 127.0.0.1/32 reject\n' \
        >"$LAB_DIR/data/pg_hba.conf"
    as_server "$bin/pg_ctl" -D "$LAB_DIR/data" -l "$LAB_DIR/server.log" -w -t 60 start >>"$OUT/labserver.log" 2>&1 ||
        { tail -n 20 "$LAB_DIR/server.log" >&2; echo "windows-check: the laboratory's server did not start" >&2; exit 1; }
    # The laboratory's one command, as its administrator runs it; the password on standard input.
    PGHOST=$LAB_DIR PGPORT=$LAB_PORT PGUSER=postgres "$ZEVADAV_ROOT/src/stores/server/zevadav-server-setup" \
        --engineer "$LAB_ENGINEER" <<<"$LAB_PASSWORD" >>"$OUT/labserver.log" 2>&1 ||
        { tail -n 20 "$OUT/labserver.log" >&2; echo "windows-check: zevadav-server-setup failed" >&2; exit 1; }
    lab_psql "INSERT INTO zevadav.number_counter (year, last) VALUES (extract(year FROM now())::int, $LAB_FIRST)"
}

stop_lab_server() {
    [ -n "${LAB_DIR:-}" ] || return 0
    as_server "$(pg_config --bindir)/pg_ctl" -D "$LAB_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$LAB_DIR"
    LAB_DIR=
}

# The server in the program's settings (the user's registry), as its window "Сервер..." keeps it.
lab_settings() {
    local key='HKCU\Software\zevadav\zevadav\server' name value
    for name in host port database user ca; do
        case $name in
        host) value=127.0.0.1 ;;
        port) value=$LAB_PORT ;;
        database) value=zevadav ;;
        user) value=$LAB_ENGINEER ;;
        ca) value=$(winpath "$LAB_DIR/ca.crt") ;;
        esac
        "$WINE" reg add "$key" /v "$name" /t REG_SZ /d "$value" /f >>"$OUT/reg.log" 2>&1 ||
            { echo "windows-check: the server's settings were not written ($name)" >&2; exit 1; }
    done
}

# The installed command line under Wine, the password in its variable; its output in $OUT/$1.out.
lab_cli() {
    local name=$1 password=$2
    shift 2
    ZEVADAV_SERVER_PASSWORD=$password timeout 120 "$WINE_RU" "C:\\Program Files\\Zevadav\\zevadav-journal.exe" "$@" \
        >"$OUT/$name.out" 2>"$OUT/$name.err"
}

check_lab_server() {
    local journal=$1 session pdf number taken rc=0
    step "the laboratory's server: PostgreSQL on 127.0.0.1, TLS from a CA of the check's own, its register by zevadav-server-setup"
    start_lab_server
    lab_settings
    session=$(sqlite3 "$journal" 'SELECT max(id) FROM sessions')
    pdf=$OUT/server-report.pdf
    lab_cli server-report "$LAB_PASSWORD" --journal "$(winpath "$journal")" report "$session" -o "$(winpath "$pdf")" \
        --force || rc=$?
    ((rc == 0)) && [ -s "$pdf" ] ||
        { cat "$OUT/server-report.err" >&2; echo "windows-check: zevadav-journal report with the server failed (exit $rc)" >&2; exit 1; }
    number=$(pdftotext "$pdf" - | grep -o 'Протокол № [0-9]*-[0-9]*' | head -n1 | grep -o '[0-9]*-[0-9]*$')
    taken=$(lab_psql "SELECT string_agg(year || '-' || sequence, ' ') FROM zevadav.number_taken WHERE block IS NULL")
    [ "$number" = "$(date +%Y)-$((LAB_FIRST + 1))" ] && [ "$taken" = "$number" ] ||
        { echo "windows-check: the protocol's number is \"$number\", the server gave \"$taken\"" >&2; exit 1; }
    step "zevadav-journal.exe report: Протокол № $number, drawn from the server's register over TLS"
    # The server given for one run over what the settings say: the same one.
    lab_cli server-protocols "$LAB_PASSWORD" --server --host 127.0.0.1 --port "$LAB_PORT" --user "$LAB_ENGINEER" \
        --ca "$(winpath "$LAB_DIR/ca.crt")" protocols --json ||
        { cat "$OUT/server-protocols.err" >&2; echo "windows-check: zevadav-journal --server protocols failed" >&2; exit 1; }
    rc=0
    lab_cli server-refused "wrong $LAB_PASSWORD" --server protocols || rc=$?
    ((rc == 8)) || { echo "windows-check: a wrong password gave exit $rc, not 8" >&2; exit 1; }
    step "zevadav-journal.exe --server protocols: the register read over verify-full ($(wc -c <"$OUT/server-protocols.out") bytes of JSON); a wrong password: exit 8 ($(head -c 200 "$OUT/server-refused.err" | tr '\n' ' '))"
    stop_lab_server
}
