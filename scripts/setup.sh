#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, where they are missing;
# with --tests also the comma-radix locale that the tests use.
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev fonts-dejavu-core
          fonts-liberation2 locales qt6-svg-dev qt6-translations-l10n libqcustomplot-dev
          desktop-file-utils appstream dpkg-dev lintian libfftw3-dev libboost-dev libtbb-dev
          qt6-tools-dev qt6-l10n-tools)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The tests (called with --tests) need a locale whose decimal separator is a comma.
ensure_locale() {
  if [ "${1:-}" = "--tests" ] && ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Missing locale ru_RU.UTF-8; run as root: localedef -i ru_RU -f UTF-8 ru_RU.UTF-8" >&2
      exit 1
    fi
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  ensure_locale "$@"
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root: sudo sh -c '$cmd'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
sh -c "$cmd"
ensure_locale "$@"
