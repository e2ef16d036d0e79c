#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Regenerates data/Data/Fonts/*.fon and data/Data/Palettes/*.dat from the
# Terminus PCF fonts (package xfonts-terminus-dos). The result is the same
# byte for byte on every run; commit it when it changed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build_folder release
cmake --build "$build" --target make-fonts -j2 >/dev/null
"$build/tools/make-fonts" data "$@"
