#!/usr/bin/env bash
# Installs every Debian 12 package the game, its tests and its tools need.
# Idempotent: installs only what is missing. Runs apt-get when root, otherwise prints the command.
#
# Usage: tools/setup.sh [arm64]
#   arm64 also installs the aarch64 cross compiler and qemu-user, and builds an arm64 sysroot
#   (the arm64 copies of the same libraries, unpacked from the same mirror into a folder of their
#   own: some -dev packages are not multi-arch, and installing their arm64 copies on the host
#   would replace the host's). The sysroot lives in $RC_ARM64_SYSROOT, by default
#   /opt/rebuild-city/arm64-sysroot, and is rebuilt only when the package list below changes.
set -euo pipefail

target="${1:-host}"
case "$target" in host | arm64) ;; *) echo "setup: unknown target '$target' (host or arm64)" >&2; exit 2 ;; esac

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
# Host tools of the arm64 build; all of them are amd64 (or arch: all) packages.
cross_packages=(g++-aarch64-linux-gnu qemu-user-static mmdebstrap)
# What the sysroot holds: the libraries above for arm64, and what runs them headless.
sysroot_packages=(
  libc6-dev libstdc++-12-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libepoxy-dev libegl-dev libegl-mesa0 libglx-mesa0 libgl1-mesa-dri libglm-dev
  libopenal-dev libsndfile1-dev
  libbullet-dev
  libcurl4-openssl-dev libpugixml-dev libpng-dev zlib1g-dev
  libsqlite3-dev libyaml-cpp-dev libcli11-dev libfmt-dev
  libtinygltf-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
)

wanted=("${packages[@]}")
[ "$target" = arm64 ] && wanted+=("${cross_packages[@]}")

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
else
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
fi

[ "$target" = arm64 ] || exit 0

sysroot="${RC_ARM64_SYSROOT:-/opt/rebuild-city/arm64-sysroot}"
stamp="$sysroot/.rebuild-city-packages"
want_stamp="$(printf '%s\n' "${sysroot_packages[@]}")"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want_stamp" ]; then
  echo "setup: arm64 sysroot present ($sysroot)"
  exit 0
fi

# The host's own package sources, so the sysroot's libraries are the versions the host has.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "setup: no apt sources found for the arm64 sysroot" >&2; exit 1; }

echo "setup: building the arm64 sysroot in $sysroot"
mkdir -p "$(dirname "$sysroot")"
scratch="$(mktemp -d "$(dirname "$sysroot")/.sysroot-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
include="$(IFS=,; echo "${sysroot_packages[*]}")"
# extract: unpack the packages and their dependencies, run none of their scripts (no emulation
# needed, nothing of the host touched).
mmdebstrap --quiet --variant=extract --architectures=arm64 --include="$include" \
  bookworm "$scratch/root" "${sources[@]}"

# Library links that point at absolute paths (/lib/aarch64-linux-gnu/libz.so.1) would resolve
# on the host; make them relative so they stay inside the sysroot.
while IFS= read -r -d '' link; do
  dest="$(readlink "$link")"
  case "$dest" in
    /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$scratch/root$dest")" "$link" ;;
  esac
done < <(find "$scratch/root/usr" "$scratch/root/lib" -type l -print0)
# The emulator looks a path up in the sysroot first: keep the host's own /dev.
rm -rf "$scratch/root/dev"

printf '%s\n' "$want_stamp" >"$scratch/root/.rebuild-city-packages"
rm -rf "$sysroot"
mv "$scratch/root" "$sysroot"
echo "setup: arm64 sysroot ready ($(du -sh "$sysroot" | cut -f1))"
