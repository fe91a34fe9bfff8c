#!/usr/bin/env bash
# Bench-only: installs Debian's python3-opencv when missing, then runs bench/peers.py.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! /usr/bin/python3 -c "import cv2" 2>/dev/null; then
  echo "Installing python3-opencv for the bench peers"
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq python3-opencv >/dev/null
fi
exec /usr/bin/python3 bench/peers.py "$@"
