#!/usr/bin/env bash
# Checks a package made by scripts/package.sh as an installer's system would see it: the files it
# installs, its dependencies, the menu entry, the metainfo, the icons, the manual pages, lintian, and
# the packaged programs run from the unpacked package.
# Usage: scripts/check-package.sh build/package/trx1prog_<version>_<architecture>.deb
set -uo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0 failures=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*"; fail=1; failures=$((failures + 1)); }

version=$(dpkg-deb -f "$deb" Version) || { echo "FAIL: $deb is not a package"; exit 1; }
dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: $deb does not unpack"; exit 1; }
root=$work/root
app=pl.zelvan.trx1prog

expected=(usr/bin/trx1prog usr/bin/trx1tool
          usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml
          usr/share/icons/hicolor/scalable/apps/trx1prog.svg
          usr/share/man/man1/trx1prog.1.gz usr/share/man/man1/trx1tool.1.gz
          usr/share/bash-completion/completions/trx1tool
          usr/share/doc/trx1prog/copyright usr/share/doc/trx1prog/changelog.gz)
sizes=(16 22 24 32 48 64 128 256)
for s in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/trx1prog.png"); done
before=$failures
for f in "${expected[@]}"; do [ -s "$root/$f" ] || bad "missing /$f"; done
[ "$failures" -eq "$before" ] && ok "the ${#expected[@]} files installed"

depends=$(dpkg-deb -f "$deb" Depends)
before=$failures
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for d in libc6 libqt6widgets6 libqt6core6 qt6-qpa-plugins; do
  grep -qx -- "$d" <<<"$names" || bad "Depends lacks $d: $depends"
done
[ "$failures" -eq "$before" ] && ok "Depends: $depends"

# Each PNG is the size its folder names (width and height from the PNG header).
before=$failures
for s in "${sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/trx1prog.png
  [ -f "$png" ] || continue
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w" = "$s" ] && [ "$h" = "$s" ] || bad "icon ${s}x${s} is ${w}x${h}"
done
[ "$failures" -eq "$before" ] && ok "icon sizes"

out=$(desktop-file-validate "$root/usr/share/applications/$app.desktop" 2>&1)
[ $? -eq 0 ] && [ -z "$out" ] && ok "desktop-file-validate" || bad "desktop-file-validate: $out"

out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" 2>&1)
[ $? -eq 0 ] && ok "appstreamcli validate" || bad "appstreamcli validate: $out"
# The metainfo as a whole tree: its desktop entry, icon and binaries found where it names them.
out=$(appstreamcli validate-tree --no-net "$root" 2>&1)
[ $? -eq 0 ] && ok "appstreamcli validate-tree" || bad "appstreamcli validate-tree: $out"

for page in trx1prog trx1tool; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$out" ] && ok "manual page $page" || bad "manual page $page: $out"
done

out=$("$root/usr/bin/trx1tool" --version 2>&1)
[ "$out" = "trx1tool $version" ] && ok "packaged $out" || bad "packaged trx1tool --version: '$out'"
out=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/trx1prog" --version 2>&1)
[ "$out" = "trx1prog $version" ] && ok "packaged $out" || bad "packaged trx1prog --version: '$out'"

lintian --fail-on error "$deb" >"$work/lintian" 2>&1
status=$?
grep -v 'running with root privileges' "$work/lintian"
[ "$status" -eq 0 ] && ok "lintian: no errors" || bad "lintian"

exit $fail
