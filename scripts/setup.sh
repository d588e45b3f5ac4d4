#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libgl-dev
  libopenal-dev libopenal1
  libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libavutil-dev
  libpng-dev libjpeg-dev zlib1g-dev
  libfreetype-dev fonts-dejavu-core libcairo2-dev
  fonts-wqy-microhei
  libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev libenet-dev libopus-dev
  libpq-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev
  xvfb xauth x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
