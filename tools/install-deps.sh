#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the data tools need.
# A second run installs nothing: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config zlib1g-dev libcrypt-dev libxtst-dev
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libsdl-ttf2.0-dev libsdl-gfx1.2-dev
  libgl1-mesa-dev libgl1-mesa-dri libx11-dev libxext-dev
  xvfb xauth x11-utils xdotool libtcod-dev
  libgtest-dev libbenchmark-dev
  clang-format clang-tidy cppcheck
  xfonts-terminus-dos espeak-ng sox imagemagick
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: these packages are missing: ${missing[*]}" >&2
  echo "install-deps: run this script as root (or with sudo) to install them." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
