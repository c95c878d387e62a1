#!/usr/bin/env bash
# Builds the .deb from the build tree, then checks it as an installer sees it:
# its dependencies, its files, and that the installed tool runs.
set -euo pipefail
BUILD_DIR="$1"
VERSION="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || {
    cat "$WORK/cpack.log"; exit 1; }
DEB="$(ls "$WORK"/out/kavrel_"$VERSION"_*.deb)"
echo "package: $(basename "$DEB")"

fail() { echo "FAIL: $*"; exit 1; }

depends="$(dpkg-deb -f "$DEB" Depends)"
echo "Depends: $depends"
for dep in libqt6core6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql libxlsxwriter4; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done

dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./||' >"$WORK/files"
for f in usr/bin/kavrel usr/bin/kavrel-initdb \
         usr/share/applications/com.tamrix.Kavrel.desktop \
         usr/share/metainfo/com.tamrix.Kavrel.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/com.tamrix.Kavrel.svg \
         usr/share/icons/hicolor/48x48/apps/com.tamrix.Kavrel.png \
         usr/share/icons/hicolor/256x256/apps/com.tamrix.Kavrel.png; do
    grep -qx "$f" "$WORK/files" || fail "package lacks $f"
done
# Nothing of the tests or benchmarks ships.
if grep -E 'tst_|bench|probe|test_desk' "$WORK/files"; then fail "package ships test or benchmark files"; fi

dpkg -x "$DEB" "$WORK/root"
help="$("$WORK/root/usr/bin/kavrel-initdb" --help)"
grep -q -- "--demo" <<<"$help" || fail "installed kavrel-initdb --help printed: $help"
echo "installed kavrel-initdb --help runs"
