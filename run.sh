#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DATELVION_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
exec "$build/atelvion" "$@"
