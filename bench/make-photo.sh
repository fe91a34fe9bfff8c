#!/usr/bin/env bash
# Makes the benches' 4000 x 3000 photograph from a real photo shipped by a Debian package.
# The result lives in bench/data/ and is not committed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=/usr/share/libjxl-testdata/jxl/flower/flower.png
if [ ! -f "$src" ]; then
  echo "Installing libjxl-testdata for the bench photograph"
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq libjxl-testdata >/dev/null
fi
mkdir -p bench/data
build=${BUILD_DIR:-build/release}
[ -x "$build/bench/make-bench-photo" ] || cmake --build "$build" --target make-bench-photo
"$build/bench/make-bench-photo" "$src" bench/data/photo-4000x3000.png 4000 3000
echo "bench/data/photo-4000x3000.png"
