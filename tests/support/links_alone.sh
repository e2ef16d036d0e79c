#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Fails when the program needs a library of the window or the sound: the
# test of a pure library links only that library and GTest.
# usage: links_alone.sh <program>
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "$needed"
if grep -Ei '^lib(SDL|GL|OpenGL|EGL|X11|xcb)' <<<"$needed"; then
    echo "$1 loads a library of the window or the sound" >&2
    exit 1
fi
