#!/usr/bin/env bash
# Installs the program into a temporary root and validates what a desktop reads there; builds the
# Debian package, checks it with lintian, unpacks it and runs the unpacked program.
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
for library in libqt6widgets6 libqt6svg6 libstdc++6 qt6-qpa-plugins libqcustomplot2.1-qt6; do
  [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library"
done
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/orthopoly "./usr/share/applications/$id.desktop" \
            "./usr/share/metainfo/$id.metainfo.xml" \
            "./usr/share/icons/hicolor/256x256/apps/$id.png" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
            ./usr/share/doc/orthopoly/copyright ./usr/share/doc/orthopoly/changelog.Debian.gz \
            ./usr/share/man/man1/orthopoly.1.gz ./usr/share/bash-completion/completions/orthopoly; do
  grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done
if grep -E '\.(a|h)$|orthopoly-icons|_tests$|bench' <<<"$listing"; then
  fail "the package holds build-only files"
fi
# Lintian's errors and warnings fail the check; its notes are only shown.
lintian --fail-on error,warning --display-info "$deb"
dpkg -x "$deb" "$work/root"
doc="$work/root/usr/share/doc/orthopoly"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$doc/copyright" || fail "the copyright file is not machine-readable"
zcat "$doc/changelog.Debian.gz" | head -1 | grep -qF "orthopoly ($version)" ||
  fail "the changelog's first entry is not version $version"
manual=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/orthopoly.1.gz" \
         2>"$work/man-warnings")
[ ! -s "$work/man-warnings" ] || fail "the manual page: $(cat "$work/man-warnings")"
for word in --version check family convergence integrate matrix nodes coeffs; do
  grep -q -- "$word" <<<"$manual" || fail "the manual page does not describe $word"
done
# The completion offers the subcommands and a subcommand's keys.
completion=$(bash -c 'source /usr/share/bash-completion/bash_completion 2>/dev/null
  _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]};
                       words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
  source "$1"
  COMP_WORDS=(orthopoly con); COMP_CWORD=1; _orthopoly; echo "${COMPREPLY[*]}"
  COMP_WORDS=(orthopoly matrix --rule g); COMP_CWORD=3; _orthopoly; echo "${COMPREPLY[*]}"' \
  sh "$work/root/usr/share/bash-completion/completions/orthopoly")
[ "$completion" = $'convergence\ngauss-legendre gauss-chebyshev' ] ||
  fail "the bash completion answers '$completion'"
answer=$(env -u DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/orthopoly" check --series legendre \
         -N 3 -M 3 -R 100 --rule simpson --format csv 2>&1 | head -1 | tr -d '\r')
[ "$answer" = "series,N,M,R,rule,rule_ran,value,exact,difference" ] ||
  fail "the unpacked program's check answers '$answer'"
answer=$(env -u DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/orthopoly" --version 2>&1)
[ "$answer" = "Orthopoly ${version%-*}" ] || fail "the unpacked program answers '$answer'"
echo "package checks passed"
