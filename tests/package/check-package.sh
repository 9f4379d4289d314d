#!/usr/bin/env bash
# Installs the program into a temporary root and validates what a desktop reads there; builds the
# Debian package, unpacks it and runs the unpacked program; tries the command line.
# Usage: check-package.sh <build folder> <application id>
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*" >&2; exit 1; }

echo "--- install rules"
DESTDIR="$work/install" cmake --install "$build" --prefix /usr >/dev/null
share="$work/install/usr/share"
desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
for size in 16 32 48 64 128 256; do
  [ -s "$share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon"
done
[ -s "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
grep -q "^Icon=$id$" "$share/applications/$id.desktop" || fail "the desktop entry names another icon"
[ -x "$work/install/usr/bin/orthopoly" ] || fail "no program installed"

echo "--- Debian package"
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/orthopoly_*.deb)
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): version $version; depends $depends"
for library in libqt6widgets6 libqt6svg6 libstdc++6 qt6-qpa-plugins; do
  [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library"
done
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/orthopoly "./usr/share/applications/$id.desktop" \
            "./usr/share/metainfo/$id.metainfo.xml" \
            "./usr/share/icons/hicolor/256x256/apps/$id.png" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done
if grep -E '\.(a|h)$|orthopoly-icons|_tests$|bench' <<<"$listing"; then
  fail "the package holds build-only files"
fi
dpkg -x "$deb" "$work/root"
answer=$("$work/root/usr/bin/orthopoly" --version)
[ "$answer" = "Orthopoly $version" ] || fail "the unpacked program answers '$answer'"

echo "--- command line"
program="$build/app/orthopoly"
LANG=C.UTF-8 LC_ALL=C.UTF-8 "$program" --help | grep -q -- '--version' || fail "--help"
LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 "$program" --help | grep -q 'Использование' || fail "--help in Russian"
status=0
error=$(LANG=C.UTF-8 LC_ALL=C.UTF-8 "$program" --no-such-option 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ends with status $status"
grep -q -- "--no-such-option" <<<"$error" || fail "the message does not name the option: $error"
status=0
LANG=C.UTF-8 LC_ALL=C.UTF-8 "$program" -platform offscreen stray 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a stray argument after Qt's own option ends with status $status"
echo "package checks passed"
