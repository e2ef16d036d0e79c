#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# CI on Debian 13 (trixie) from a Debian 12 machine, as root:
#   .ci/debian13.sh            every stage below
#   .ci/debian13.sh no-lint    all but the lint, as .ci/run calls it: with
#                              13's lint too (some 7 minutes), .ci/run would
#                              come too close to its 45 minutes on two cores
#   .ci/debian13.sh prepare    only make or update the chroot
# The chroot is made by debootstrap from the Debian archive this machine's
# apt uses and kept between runs at a fixed path outside the checkout
# (NUMBOLIX_CI_CHROOT, default /var/cache/numbolix-ci/trixie); each run
# brings it up to date. In it, from a fresh clone of this checkout's HEAD and
# as an ordinary user: the test command, the lint and the package build;
# then, as root, the package installed; then, as the user again, the
# installed trainer started under Xvfb to its menu and ended there with 0.
# Each stage is timed.
set -euo pipefail
cd "$(dirname "$0")/.."

root=${NUMBOLIX_CI_CHROOT:-/var/cache/numbolix-ci/trixie}
suite=trixie
user=numbolix-ci
home=/home/$user

if [ "$(id -u)" -ne 0 ]; then
  echo "debian13: debootstrap and chroot need root" >&2
  exit 1
fi

# The Debian archive of this machine's apt sources (deb822 or one-line).
mirror=$(
  {
    grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
    grep -hs '^deb ' /etc/apt/sources.list | awk '{print $2}'
  } | grep -m1 '/debian/\?$' || true
)
mirror=${mirror:-http://deb.debian.org/debian}
mirror=${mirror%/}
security=${mirror%/debian}/debian-security

timings=()
# step NAME COMMAND...: runs and times one step. The command runs as a job of
# its own so that set -e holds inside it: called as the left side of '||',
# a function would go on after a failing command.
step() {
  local name=$1 start=$SECONDS result=0
  shift
  echo "== debian13: $name"
  "$@" &
  wait $! || result=$?
  timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  [ $result -eq 0 ] || echo "== debian13: $name failed ($result)" >&2
  return $result
}
report() {
  echo "== debian13: time per stage"
  printf '%s\n' "${timings[@]}"
}
trap report EXIT

# in_chroot USER COMMAND...: runs COMMAND in the chroot as USER with a clean
# environment. The mounts live in a mount namespace of its own, so they go
# with the command, however it ends.
in_chroot() {
  local as=$1 as_home=/root
  shift
  [ "$as" = root ] || as_home=$home
  unshare --mount --propagation private -- sh -euc '
    root=$1 as=$2 as_home=$3
    shift 3
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    exec chroot "$root" /usr/sbin/runuser -u "$as" -- env -i \
      HOME="$as_home" USER="$as" LOGNAME="$as" LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      DEBIAN_FRONTEND=noninteractive CCACHE_DIR="$as_home/.cache/ccache" \
      CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache \
      "$@"
  ' sh "$root" "$as" "$as_home" "$@"
}

# Made once (a half-made one is started again), brought up to date on every
# run, with the project's packages installed by its own script.
prepare() {
  mkdir -p "$(dirname "$root")"
  if [ ! -e "$root/.numbolix-ci-complete" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase --include=ca-certificates,git,ccache \
      "$suite" "$root" "$mirror"
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF
    echo numbolix-ci >"$root/etc/hostname"
    in_chroot root useradd --create-home --shell /bin/bash "$user"
    touch "$root/.numbolix-ci-complete"
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  in_chroot root apt-get update -q
  in_chroot root apt-get dist-upgrade -y -q
  # The project's own list: what the tests, the lint and the package need
  # (its build packages are read from debian/control).
  rm -rf "$root/tmp/numbolix-deps"
  mkdir -p "$root/tmp/numbolix-deps/debian"
  cp -r tools "$root/tmp/numbolix-deps/"
  cp debian/control "$root/tmp/numbolix-deps/debian/"
  in_chroot root /tmp/numbolix-deps/tools/install-deps.sh
  in_chroot root apt-get clean
}

# A fresh clone of this checkout's HEAD, owned by the user; the package of
# an earlier run is removed, so that only this run's can reach the menu.
clone() {
  local commit
  commit=$(git rev-parse HEAD)
  rm -rf "${root:?}$home/numbolix" "$root$home"/numbolix_* "$root"/tmp/*
  git clone -q --no-hardlinks "$PWD" "$root$home/numbolix"
  git -C "$root$home/numbolix" checkout -q --detach "$commit"
  in_chroot root chown -R "$user:$user" "$home/numbolix"
  in_chroot root dpkg --purge numbolix
}

# The installed trainer for the child "ci": its menu reached (read from the
# screen dump), then Escape, Left to "JA" and Return; it must end with 0.
smoke() {
  in_chroot "$user" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -euc '
    dump=$(mktemp)
    SDL_AUDIODRIVER=dummy NUMBOLIX_SCREEN_DUMP="$dump" numbolix ci &
    pid=$!
    i=0
    until grep -q "Programm Beenden" "$dump" 2>/dev/null; do
      i=$((i + 1))
      if [ $i -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
        echo "smoke: the menu did not show" >&2
        cat "$dump" >&2 || true
        kill $pid 2>/dev/null || true
        exit 1
      fi
      sleep 0.1
    done
    window=$(xdotool search --sync --onlyvisible --pid $pid | head -n1)
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --delay 200 Escape Left Return
    status=0
    wait $pid || status=$?
    echo "smoke: numbolix reached its menu and ended with $status"
    exit $status
  '
}

stage=${1:-all}
case "$stage" in
  all | no-lint | prepare) ;;
  *)
    echo "usage: $0 [all|no-lint|prepare]" >&2
    exit 2
    ;;
esac
# One run at a time on the chroot.
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
step "chroot $suite ($root)" prepare
[ "$stage" = prepare ] && exit 0

status=0
step "clone" clone || exit 1
# The user's commands start in their home (chroot leaves them in /).
step "test command" in_chroot "$user" sh -c 'cd "$HOME/numbolix" && tools/test.sh' || status=1
if [ "$stage" = all ]; then
  step "lint" in_chroot "$user" sh -c 'cd "$HOME/numbolix" && tools/lint.sh build-asan' || status=1
fi
step "package" in_chroot "$user" sh -c 'cd "$HOME/numbolix" && tools/package.sh' || status=1
deb=$home/numbolix_$(dpkg-parsechangelog -S Version)_$(in_chroot root dpkg --print-architecture).deb
if step "install" in_chroot root apt-get install -y -q "$deb"; then
  step "trainer to its menu" smoke || status=1
else
  status=1
fi
exit $status
