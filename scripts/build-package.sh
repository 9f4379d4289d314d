#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and makes its Debian package in build/package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default
cmake --build --preset default
(cd build/default && cpack --config CPackConfig.cmake -B ../package)
ls build/package/orthopoly_*.deb
