#!/usr/bin/env bash
# Proves the README's set-up on a newcomer's machine: makes a fresh minimal Debian 12 root (mmdebstrap,
# minbase, from this machine's own apt sources), clones the committed tree into it and runs there, headless:
#   1. the README's test command and its run command, exactly as a user types them;
#   2. the package build, and every window drawn twice, before and after more font packages: the same picture;
# then installs the built package into a second fresh root that has nothing else, and starts the installed
# program against the installed meter emulator (it must find and identify the meter): as root, then as an
# ordinary user on a port of root:dialout 660, who must be told that the port is refused, and once in the
# group dialout must find the meter.
# With --windows it proves the Windows setup instead: in the fresh root, from an empty cache, the build of
# the setup (scripts/windows-build.sh) and its proof under Wine (scripts/windows-check.sh). About an hour.
# Usage, as root: scripts/fresh-check.sh [--windows]
# ZEVADAV_FRESH_DIR chooses the parent folder of the roots (default /var/tmp); ZEVADAV_FRESH_KEEP=1 keeps
# the roots after a failure for a look inside.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
windows=0
[ "${1:-}" = --windows ] && windows=1
[ "$(id -u)" -eq 0 ] || { echo "fresh-check: run as root (it makes and enters a root file system)" >&2; exit 2; }
command -v mmdebstrap > /dev/null || scripts/install-deps.sh mmdebstrap

started=$SECONDS
stamp() { printf '[fresh-check %4ds] %s\n' $((SECONDS - started)) "$*"; }

work=$(mktemp -d "${ZEVADAV_FRESH_DIR:-/var/tmp}/zevadav-fresh.XXXXXX")
build_root=$work/build-root
package_root=$work/package-root
mounts=()
ok=0

unmount_all() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2> /dev/null || umount -l "${mounts[i]}" 2> /dev/null || true
    done
    mounts=()
}
cleanup() {
    # Processes started inside a root would hold its mounts.
    local root pid
    for root in "$build_root" "$package_root"; do
        for pid in $(ls /proc | grep -E '^[0-9]+$'); do
            [ "$(readlink "/proc/$pid/root" 2> /dev/null)" = "$root" ] && kill -9 "$pid" 2> /dev/null
        done
    done
    unmount_all
    if findmnt -rn -o TARGET | grep -qF "$work/"; then
        echo "fresh-check: something is still mounted under $work; left in place" >&2
        return
    fi
    if ((ok)) || [ "${ZEVADAV_FRESH_KEEP:-0}" != 1 ]; then
        rm -rf --one-file-system "$work"
    else
        echo "fresh-check: roots kept in $work" >&2
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_into() { # root: proc, the devices and the pseudo-terminals that the tests and the emulator use
    mount -t proc proc "$1/proc" && mounts+=("$1/proc")
    mount --bind /dev "$1/dev" && mounts+=("$1/dev")
    mount --bind /dev/pts "$1/dev/pts" && mounts+=("$1/dev/pts")
    if [ -d /dev/shm ]; then mount --bind /dev/shm "$1/dev/shm" && mounts+=("$1/dev/shm"); fi
}
in_root() { # root command: a login-like clean environment, no display, nothing to read
    local root=$1
    shift
    # In the background and waited for, so that an interrupt is handled at once, not when the step ends.
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$*" < /dev/null &
    wait $!
}
logged() { # lines root command: its last lines, or all of its output when it fails
    local lines=$1 log=$work/step.log
    shift
    if in_root "$@" > "$log" 2>&1; then
        tail -n "$lines" "$log"
    else
        cat "$log"
        echo "fresh-check: failed: ${*:2}" >&2
        return 1
    fi
}

# The machine's own apt sources, and its apt settings for fetching (a proxy, for one).
sources=()
[ -s /etc/apt/sources.list ] && sources+=(/etc/apt/sources.list)
# Not the deb-src entry that the Windows build adds: a fresh machine has none.
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$f" ] && [ "$(basename "$f")" != zevadav-deb-src.sources ] && sources+=("$f")
done
aptopts=()
for f in /etc/apt/apt.conf.d/*; do grep -qs 'Acquire' "$f" && aptopts+=(--aptopt="$f"); done

stamp "fresh Debian 12 root in $work"
mmdebstrap --quiet --variant=minbase "${aptopts[@]}" bookworm "$build_root" "${sources[@]}" < /dev/null
cp -a "$build_root" "$package_root"
git clone --quiet --no-hardlinks "$repo" "$build_root/root/zevadav"
stamp "cloned $(git -C "$build_root/root/zevadav" log -1 --format='%h %s')"
mount_into "$build_root"

if ((windows)); then
    # The Qt module tarballs lie beside the clone, where they lie beside this tree.
    mkdir -p "$build_root/root/shared"
    cp -a "${ZEVADAV_QT_SOURCES:-$repo/../shared/third-party}" "$build_root/root/shared/third-party"
    stamp "Windows setup from an empty cache: bash scripts/windows-build.sh"
    logged 12 "$build_root" 'cd /root/zevadav && bash scripts/windows-build.sh'
    stamp "proof under Wine: bash scripts/windows-check.sh"
    logged 40 "$build_root" 'cd /root/zevadav && bash scripts/windows-check.sh'
    ls -l "$build_root"/root/zevadav/build-win/zevadav-setup-*.exe
    test -s "$build_root/root/zevadav/build-win/windows.png"
    cp "$build_root/root/zevadav/build-win/windows.png" "$work.windows.png"
    stamp "screenshot: $work.windows.png"
    ok=1
    stamp "passed"
    exit 0
fi

stamp "README test command: bash scripts/test.sh"
logged 25 "$build_root" 'cd /root/zevadav && bash scripts/test.sh'
stamp "README run command: bash scripts/run-demo.sh"
rm -f "$build_root/tmp/zevadav-wire.txt"
logged 8 "$build_root" 'cd /root/zevadav && ZEVADAV_DEMO_SECONDS=10 bash scripts/run-demo.sh'
test -s "$build_root/root/zevadav/build-run/demo.png"
grep -q 'PC->meter 0xA7' "$build_root/tmp/zevadav-wire.txt" ||
    { echo "fresh-check: the demo did not identify the meter" >&2; exit 1; }
stamp "the demo found and identified the meter"

stamp "package: bash scripts/package.sh"
logged 5 "$build_root" 'cd /root/zevadav && bash scripts/package.sh'
deb=$(cd "$build_root/root/zevadav/build-run" && ls zevadav_*_amd64.deb)

stamp "Debian's own tools judge the package: lintian, appstreamcli, desktop-file-validate"
logged 3 "$build_root" "cd /root/zevadav && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends lintian appstream desktop-file-utils > /dev/null &&
    lintian --fail-on error,warning build-run/$deb &&
    appstreamcli validate --no-net packaging/org.zevadav.zevadav.metainfo.xml &&
    desktop-file-validate packaging/zevadav.desktop && echo 'lintian: no errors, no warnings'"

stamp "every window before and after more font packages"
in_root "$build_root" 'cd /root/zevadav && cmake --build build-run -j2 --target zevadav-screenshots > /dev/null &&
    QT_QPA_PLATFORM=offscreen build-run/tools/screenshots/zevadav-screenshots /tmp/shots-fresh > /dev/null &&
    echo "font families before: $(fc-list : family | sort -u | wc -l)" &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        fonts-dejavu-extra fonts-noto-core fonts-urw-base35 fonts-freefont-ttf > /dev/null &&
    echo "font families after: $(fc-list : family | sort -u | wc -l)" &&
    QT_QPA_PLATFORM=offscreen build-run/tools/screenshots/zevadav-screenshots /tmp/shots-more-fonts > /dev/null'
differ=0
for png in "$build_root"/tmp/shots-fresh/*.png; do
    if ! cmp -s "$png" "$build_root/tmp/shots-more-fonts/$(basename "$png")"; then
        echo "fresh-check: $(basename "$png") changes when more font packages are installed" >&2
        differ=1
    fi
done
((differ == 0))
stamp "$(ls "$build_root"/tmp/shots-fresh/*.png | wc -l) windows drawn the same"
unmount_all

stamp "install $deb into a second fresh root and start it"
mount_into "$package_root"
cp "$build_root/root/zevadav/build-run/$deb" "$package_root/tmp/"
in_root "$package_root" "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends /tmp/$deb xvfb xauth > /dev/null"
in_root "$package_root" 'set -e
    command -v zevadav zevadav-journal zevadav-meter-emulator
    for f in applications/zevadav.desktop metainfo/org.zevadav.zevadav.metainfo.xml \
        icons/hicolor/scalable/apps/zevadav.svg icons/hicolor/64x64/apps/zevadav.png \
        man/man1/zevadav.1.gz man/man1/zevadav-journal.1.gz man/man1/zevadav-meter-emulator.1.gz \
        doc/zevadav/copyright \
        doc/zevadav/changelog.Debian.gz fonts/truetype/zevadav/GOST_type_A.ttf \
        fonts/truetype/zevadav/Digirtu_.ttf; do test -f /usr/share/$f || { echo "missing /usr/share/$f"; exit 1; }; done
    test -f /usr/lib/udev/rules.d/60-zevadav-usb-serial-latency.rules
    zevadav-meter-emulator --link /tmp/ttyEMU0 --transcript /tmp/wire.txt > /tmp/emulator.out & emulator=$!
    for _ in $(seq 50); do [ -e /tmp/ttyEMU0 ] && break; sleep 0.1; done
    ZEVADAV_PORTS=/tmp/ttyEMU0 timeout 8 xvfb-run -a zevadav || [ $? -eq 124 ]
    kill $emulator
    grep -q "PC->meter 0xA7" /tmp/wire.txt
    # The command line reads the journal the run left: its session, sound.
    zevadav-journal sessions | grep -q "^1	"
    zevadav-journal check'
stamp "the installed program found and identified the meter"

# A newcomer: an ordinary user, not in dialout, and the meter on a port of root:dialout 660, as udev
# makes a USB adapter's port. The program must say that the port is refused; once the user is in the
# group (a new login), it must find the meter. Every run writes its error output to a file of its own.
stamp "as an ordinary user outside dialout, then inside it"
logged 10 "$package_root" 'set -e
    useradd --create-home --shell /bin/bash newcomer
    zevadav-meter-emulator --link /tmp/ttyEMU1 --transcript /tmp/wire-user.txt > /tmp/emulator-user.out &
    emulator=$!
    for _ in $(seq 50); do [ -e /tmp/ttyEMU1 ] && break; sleep 0.1; done
    pts=$(readlink -f /tmp/ttyEMU1)
    chown root:dialout "$pts" && chmod 660 "$pts"
    ls -l "$pts"
    as_newcomer() { # log: a fresh login of the user runs the installed program on the port for 8 s
        runuser -l newcomer -c "LANG=C.UTF-8 ZEVADAV_PORTS=/tmp/ttyEMU1 timeout 8 xvfb-run -a zevadav" \
            > "$1" 2>&1 || [ $? -eq 124 ]
    }
    as_newcomer /tmp/refused.out
    if grep -q "PC->meter 0xA7" /tmp/wire-user.txt; then echo "a refused user reached the meter"; exit 1; fi
    usermod -aG dialout newcomer
    as_newcomer /tmp/admitted.out
    kill $emulator
    grep -q "PC->meter 0xA7" /tmp/wire-user.txt || { echo "in dialout, the user did not reach the meter"; exit 1; }
    echo "in dialout, the user identified the meter"
    if [ -e /home/newcomer/.local/share/fonts ]; then echo "the program wrote faces into the home folder"; exit 1; fi
    refusals=$(grep -cE "^zevadav: Нет доступа к порту (/tmp/ttyEMU1|$pts)" /tmp/refused.out || true)
    if [ "$refusals" -ne 1 ]; then
        echo "outside dialout, the program said $refusals times that the port is refused; its error output:"
        cat /tmp/refused.out
        exit 1
    fi
    grep -E "^zevadav: Нет доступа к порту " /tmp/refused.out'
stamp "refused outside dialout, the meter found inside it"
ok=1
stamp "passed"
