#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Safe to run again.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config make
  libbullet-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libpcre2-dev libtweeny-dev libglm-dev libimgui-dev libstb-dev
  libcli11-dev libspdlog-dev libsqlite3-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri xvfb xauth fonts-dejavu-core fonts-wqy-microhei imagemagick
  openssl ca-certificates python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
