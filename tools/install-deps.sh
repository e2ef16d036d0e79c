#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Installs the Debian packages Numbolix needs; packages already there are
# skipped, so a second run installs nothing.
#   tools/install-deps.sh run       what building and running the trainer needs
#   tools/install-deps.sh package   that, and what the Debian package build
#                                   and its check need (tools/package.sh)
#   tools/install-deps.sh           all of these, and what the tests and data
#                                   tools need
# Installing is the only step that needs root: as an ordinary user it names
# the missing packages and installs them through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

# Building and running: debian/control's Build-Depends, the one list of the
# build packages (CMake, SDL 1.2 with its libraries, OpenGL, zlib for the
# font tool, libcrypt for the name-change password), without debhelper's
# (the package build's, below); then the compiler and the OpenGL drivers
# that running needs.
mapfile -t build_depends < <(
  sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' debian/control |
    tr ',' '\n' | sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/^[[:space:]]*//; s/[[:space:]]*$//' |
    grep -v -e '^$' -e '^debhelper')
[ ${#build_depends[@]} -gt 0 ] || { echo "install-deps: no Build-Depends in debian/control" >&2; exit 1; }
run_packages=(build-essential "${build_depends[@]}" libgl1-mesa-dev libgl1-mesa-dri)

# Tests, the sanitizer build (llvm: its symbolizer names the frames of a
# report), fuzzing, lint (git lists its files, licensecheck reads their
# licence), the install check and the data tools; setxkbmap and the layouts
# give a test a German keyboard; chromium renders the learning report,
# xdg-utils opens it; python3's csv module reads its table back; time
# measures its benchmark. The trainer's benchmark times keys to the screen
# by X DAMAGE and its first sound after a silence against a real PulseAudio.
dev_packages=(
  xvfb xauth x11-utils xdotool libxtst-dev x11-xkb-utils xkb-data
  libgtest-dev libbenchmark-dev
  clang clang-format clang-tidy cppcheck licensecheck git
  xfonts-terminus-dos espeak-ng sox imagemagick
  desktop-file-utils appstream libtcod-dev libclang-rt-dev llvm
  chromium xdg-utils python3 time
  libxdamage-dev pulseaudio
)

# The Debian package: dpkg-buildpackage with debhelper, and lintian; its
# metainfo asks appstream for its form, its fonts are made from Terminus.
package_packages=(dpkg-dev debhelper fakeroot lintian libgl-dev appstream xfonts-terminus-dos)

case "${1:-dev}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  dev) packages=("${run_packages[@]}" "${package_packages[@]}" "${dev_packages[@]}") ;;
  *)
    echo "usage: $0 [run|package|dev]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: these packages are missing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  echo "install-deps: installing them through sudo" >&2
  as_root=(sudo)
else
  echo "install-deps: install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
