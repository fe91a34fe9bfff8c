#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DATELVION_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cat <<MSG
Atelvion's windows are not built yet. The effects run from the command line:

  $build/bench/atelvion-render --list
  $build/bench/atelvion-render --effect N [--params P0,P1,P2,P3,P4] [--soften] [--texture T,S]
        [--result FILE] [--preview] [--seed S] [--repeat K] INPUT OUTPUT
MSG
if [ $# -gt 0 ]; then
  echo
  "$build/bench/atelvion-render" --list
fi
