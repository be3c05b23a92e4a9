# Shared by the Windows build scripts: where the cache is, progress lines, quiet logged steps.
# Sourced, not run.
ZEVADAV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
CACHE=${ZEVADAV_MINGW_CACHE:-$HOME/.cache/zevadav/mingw}
LOGS=$CACHE/logs
TRIPLE=x86_64-w64-mingw32
JOBS=${ZEVADAV_JOBS:-2}
: "${ZEVADAV_T0:=$SECONDS}"
export ZEVADAV_T0
mkdir -p "$CACHE/src" "$LOGS"

# A progress line with the time since the build started.
step() {
    local t=$((SECONDS - ZEVADAV_T0))
    printf '[%s %02d:%02d:%02d] %s\n' "${STEP_NAME:-windows-build}" \
        $((t / 3600)) $((t / 60 % 60)) $((t % 60)) "$*"
}

# Runs a command with its output in a log file; on failure shows the log's end and stops.
logged() {
    local log=$LOGS/$1
    shift
    if ! nice -n 19 "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "windows-build: failed: $* (whole log: $log)" >&2
        exit 1
    fi
}

# The first 12 hex digits of the SHA-256 of its arguments: the cache keys.
key_of() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }

check_sha256() {
    local file=$1 want=$2
    local have
    have=$(sha256sum "$file" | cut -d' ' -f1)
    if [ "$have" != "$want" ]; then
        echo "windows-build: $file has SHA-256 $have, expected $want" >&2
        exit 1
    fi
}

# Debian's source package $1 (version $2) unpacked with its patches under $CACHE/src; prints the tree.
debian_source() {
    local pkg=$1 ver=$2 dsc
    dsc=$CACHE/src/${pkg}_${ver}.dsc
    if [ ! -f "$dsc" ]; then
        ensure_deb_src "$pkg" "$ver" >&2
        (cd "$CACHE/src" && apt-get source --download-only "$pkg=$ver" >>"$LOGS/apt-source.log" 2>&1) || {
            tail -n 20 "$LOGS/apt-source.log" >&2
            echo "windows-build: could not download the source of $pkg $ver" >&2
            exit 1
        }
    fi
    local tree=$CACHE/src/$pkg-$ver
    if [ ! -d "$tree" ]; then
        rm -rf "$tree.tmp"
        logged dpkg-source.log dpkg-source --no-check -x "$dsc" "$tree.tmp"
        mv "$tree.tmp" "$tree"
    fi
    echo "$tree"
}

# apt-get source needs a deb-src entry that lists the version: a fresh machine has none, and the
# security fixes (OpenSSL's, PostgreSQL's) are only in the security suite. Adds one for the machine's
# own Debian, with its updates and its security suite, when apt does not know the version.
ensure_deb_src() {
    local pkg=$1 ver=$2
    if apt-cache showsrc "$pkg" 2>/dev/null | grep -qxF "Version: $ver"; then
        return
    fi
    step "adding deb-src entries for Debian's sources (/etc/apt/sources.list.d/zevadav-deb-src.sources)"
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    $SUDO tee /etc/apt/sources.list.d/zevadav-deb-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $SUDO apt-get update >>"$LOGS/apt.log" 2>&1
}

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
