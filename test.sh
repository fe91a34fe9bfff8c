#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# ATELVION_SANITIZE=1 ./test.sh does the same in build/sanitize with the address and
# undefined-behaviour sanitizers; any finding fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${ATELVION_SANITIZE:-0}" = 1 ]; then
  build=${BUILD_DIR:-build/sanitize}
  options+=(-DATELVION_SANITIZE=ON)
  # Leaks inside Qt's and fontconfig's own start-up caches are theirs; ours are never suppressed.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/leak-suppressions.txt:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  build=${BUILD_DIR:-build/test}
fi
cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
