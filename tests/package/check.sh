#!/usr/bin/env bash
# usage: check.sh <build folder>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$1" --prefix "$work/prefix" >/dev/null
test -s "$work/prefix/share/kncore/misc/kn.err"
cmake -S "$(dirname "$0")/outside" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
cmake --build "$work/build"
test "$(KNROOT=$work/root "$work/build/outside")" = "OU 1.2.3 March 5, 1999
C:\Books\DON2026.CHD 7"
