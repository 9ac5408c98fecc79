#!/usr/bin/env bash
# Installs every Debian 12 package the game, its tests and its tools need.
# Idempotent: installs only what is missing. Runs apt-get when root, otherwise prints the command.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libepoxy-dev libegl-dev libgl1-mesa-dri libglm-dev
  libopenal-dev libsndfile1-dev
  libbullet-dev
  libcurl4-openssl-dev libpugixml-dev libpng-dev zlib1g-dev
  libsqlite3-dev libyaml-cpp-dev libcli11-dev libfmt-dev
  libtinygltf-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  "${cmd[@]}"
else
  echo "setup: missing packages; run as root:"
  echo "  sudo apt-get update && sudo ${cmd[*]}"
  exit 1
fi
