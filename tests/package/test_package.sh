#!/usr/bin/env bash
# Builds the packages from the build tree, unpacks them into a temporary root and runs the installed
# programs from there against devsim: versions, a firmware write, an image save, the logs in the
# user's data folder, and lintian's verdict where lintian is installed.
set -euo pipefail
BUILD=$1
SRC=$2
PROBE=$3
T=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$T/debs" >"$T/cpack.log" 2>&1) || { cat "$T/cpack.log"; fail "cpack"; }
ROOT="$T/root"
for deb in "$T"/debs/*.deb; do dpkg-deb -x "$deb" "$ROOT"; done
for f in usr/bin/programmer-cli usr/bin/backup-cli usr/bin/devsim usr/lib/zirel-service-tools/Help.pdf \
         usr/lib/zirel-service-tools/Programmer usr/lib/zirel-service-tools/ZirelBackupUtility \
         usr/share/mime/packages/zirel-service-tools.xml usr/share/applications/zirel-programmer.desktop \
         usr/share/man/man1/programmer-cli.1.gz usr/share/bash-completion/completions/backup-cli; do
  [ -e "$ROOT/$f" ] || fail "$f is not in the packages"
done
# Dependencies come from the linked libraries.
dpkg-deb -f "$T"/debs/zirel-service-tools_*.deb Depends | grep -q libqt6serialport6 || fail "no Qt dependency declared"

# The programmer's own rule finds the utility beside the installed Programmer, and only there.
[ "$("$PROBE" "$ROOT/usr/lib/zirel-service-tools")" = "CanBackup: yes" ] || fail "CanBackup does not find the installed utility"
[ "$("$PROBE" "$ROOT/usr/bin")" = "CanBackup: no" ] || fail "CanBackup found a utility where none is"

# A user of the installed copy: logs go to the user's data folder, not beside the programs.
export HOME="$T/home" XDG_DATA_HOME= XDG_CONFIG_HOME=
mkdir -p "$HOME"
export PATH="$ROOT/usr/bin:$PATH"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1"

# Every program says which version and commit it is, the windowed ones without a display.
for p in programmer-cli backup-cli zirel-programmer zirel-backup-utility; do
  v=$(DISPLAY= QT_QPA_PLATFORM=xcb "$p" --version) || fail "$p --version"
  echo "$v" | grep -Eq '^[A-Za-z-]+ [0-9]+\.[0-9]+ \(commit [0-9a-f]' || fail "$p --version printed: $v"
done
[ "$(readlink -f "$ROOT/usr/bin/zirel-programmer" | xargs dirname)" = "$(readlink -f "$ROOT/usr/bin/zirel-backup-utility" | xargs dirname)" ] \
  || fail "Programmer and ZirelBackupUtility are not in one folder"

start_devsim() { # name, arguments...
  local name=$1; shift
  mkfifo "$T/$name.ctl"
  devsim "$@" --link "$T/$name" <"$T/$name.ctl" >"$T/$name.out" 2>&1 &
  eval "exec {fd_$name}>\"$T/$name.ctl\""
  for _ in $(seq 100); do [ -e "$T/$name" ] && return 0; sleep 0.05; done
  cat "$T/$name.out"; fail "devsim $name did not start"
}

"$SRC/scripts/make-sample-cif" "$T/sample.cif" 4096
start_devsim loader loader --id 4660
programmer-cli --port "$T/loader" id write "$T/sample.cif" leave >"$T/write.out" 2>&1 || { cat "$T/write.out"; fail "write"; }
ls "$HOME"/.local/share/Zirel/*/Logs/dbg_* >/dev/null 2>&1 || fail "no debug log under the user's data folder"
[ -z "$(ls "$ROOT/usr/lib/zirel-service-tools" | grep -i log)" ] || fail "a log was written beside the installed programs"

start_devsim ctl controller --id 777
backup-cli --port "$T/ctl" --id 777 save "$HOME/image.dev" >"$T/save.out" 2>&1 || { cat "$T/save.out"; fail "save"; }
grep -aq 'Sign="[0-9A-F]\{32\}"' "$HOME/image.dev" || fail "the saved image holds no signature"

# Installed, installed again over itself (the upgrade path) and removed by dpkg in a root of its
# own: the user's settings, images and logs stay; the programs go.
SYS="$T/sys"
mkdir -p "$SYS/var/lib/dpkg/info" "$SYS/var/lib/dpkg/updates"
touch "$SYS/var/lib/dpkg/status"
mkdir -p "$HOME/.config/Zirel"
echo '[Recent]' >"$HOME/.config/Zirel/Programmer.conf"
before=$(cd "$HOME" && find . -type f | sort | xargs md5sum)
dpkgr() { dpkg --root="$SYS" --force-depends --force-script-chrootless --force-not-root "$@" >>"$T/dpkg.log" 2>&1 \
  || { cat "$T/dpkg.log"; fail "dpkg $*"; }; }
dpkgr -i "$T"/debs/*.deb
dpkgr -i "$T"/debs/*.deb
[ -x "$SYS/usr/lib/zirel-service-tools/programmer-cli" ] || fail "dpkg did not install the programs"
dpkgr -r zirel-service-tools zirel-devsim
[ ! -e "$SYS/usr/lib/zirel-service-tools/programmer-cli" ] || fail "removing left the programs"
[ "$before" = "$(cd "$HOME" && find . -type f | sort | xargs md5sum)" ] || fail "installing or removing touched the user's files"

if command -v lintian >/dev/null; then
  lintian --suppress-tags initial-upload-closes-no-bugs \
    "$T"/debs/*.deb >"$T/lintian.out" 2>&1 || true
  if grep -q '^E:' "$T/lintian.out"; then cat "$T/lintian.out"; fail "lintian reports errors"; fi
fi
echo "packages: $(cd "$T/debs" && ls *.deb | tr '\n' ' ')"
