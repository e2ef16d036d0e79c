#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Builds the Debian source and binary packages from this checkout and checks
# them with lintian:
#   tools/package.sh
# They are built from a copy of the checkout's tracked files as they stand
# (untracked build folders and pictures stay out of the source package, and
# the checkout keeps no build leftovers); numbolix_<version>_<arch>.deb, the
# source package (.dsc, .tar.xz) and the .changes and .buildinfo land in the
# folder above the repository. Fails when the build fails or lintian reports
# an error or a warning on either package; its pedantic and informational
# notes are printed. Runs as an ordinary user (missing build packages are
# installed through sudo, as tools/install-deps.sh does) or as root.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

tools/install-deps.sh package

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
work=$(mktemp -d)
on_exit rm -rf "$work"
tree=$work/numbolix-$version
mkdir "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Files deleted but not yet committed are gone from the copy too.
  git ls-files -z | tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$tree"
else
  tar --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$tree"
fi

start=$SECONDS
(cd "$tree" && dpkg-buildpackage -us -uc)
echo "package: built in $((SECONDS - start)) s"
cp "$work"/numbolix*_"$version"* ..

changes=../numbolix_${version}_${arch}.changes
echo "== lintian $changes (the source package and the binary ones)"
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$changes" || status=1
if [ $status -eq 0 ]; then
  echo "lintian: no error, no warning"
else
  echo "lintian: errors or warnings (above)" >&2
fi
exit $status
