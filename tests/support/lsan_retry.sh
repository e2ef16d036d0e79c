#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Runs a test of the sanitizer build. Rarely, LeakSanitizer's own tracer
# thread crashes while it stops a process at exit ("LeakSanitizer has
# encountered a fatal error"): the test's process, or a program the test
# started, whose exit status then fails the test. That says nothing about our
# code, so such a run alone is repeated, at most twice: on a loaded machine
# (clang 14's tracer misreads a dynamic TLS block at exit) two in a row were
# seen. A leak report or any other failure counts as it stands.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2 3; do
    "$@" >"$log" 2>&1
    status=$?
    cat "$log"
    if [ "$status" -eq 0 ] || ! grep -q "LeakSanitizer has encountered a fatal error" "$log" ||
        grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log"; then
        exit "$status"
    fi
    [ "$attempt" -lt 3 ] && echo "lsan_retry: LeakSanitizer's tracer failed; running the test once more"
done
exit "$status"
