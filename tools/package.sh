#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Builds the Debian package from this checkout and checks it with lintian:
#   tools/package.sh
# dpkg-buildpackage leaves numbolix_<version>_<arch>.deb (with its .changes
# and .buildinfo) in the folder above the repository. Fails when the build
# fails or lintian reports an error or a warning; its pedantic and
# informational notes are printed. Runs as an ordinary user (missing build
# packages are installed through sudo, as tools/install-deps.sh does).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

tools/install-deps.sh package

start=$SECONDS
dpkg-buildpackage -us -uc -b
echo "package: built in $((SECONDS - start)) s"

version=$(dpkg-parsechangelog -S Version)
deb=../numbolix_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb
echo "== lintian $deb"
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" || status=1
if [ $status -eq 0 ]; then
    echo "lintian: no error, no warning"
else
    echo "lintian: errors or warnings (above)" >&2
fi
exit $status
