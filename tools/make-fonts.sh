#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Regenerates data/Data/Fonts/*.fon and data/Data/Palettes/*.dat from the
# Terminus PCF fonts (package xfonts-terminus-dos). The result is the same
# byte for byte on every run; commit it when it changed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
fi
cmake --build "$build" --target make-fonts -j2 >/dev/null
"$build/tools/make-fonts" data "$@"
