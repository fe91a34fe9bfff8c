# Debian packages the build needs; sourced by run.sh and test.sh.
ATELVION_PACKAGES=(cmake ninja-build g++ pkg-config libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev qt6-base-dev-tools libgl-dev
  libxcb1-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2 fonts-noto-core fonts-noto-cjk poppler-utils qt6-translations-l10n
  librsvg2-bin)

ensure_packages() {
  local missing=()
  for p in "${ATELVION_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}
