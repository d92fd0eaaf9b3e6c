#!/usr/bin/env bash
# usage: check_example.sh <build folder> <source of the example>
# The example builds against the installation alone, and its set-up makes an installation from it.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$1" --prefix "$work/prefix" >/dev/null
cmake -S "$2" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build" >/dev/null
test -x "$work/build/bin/customers"
export KNROOT=$work/root QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
test "$("$work/build/bin/customers-setup" 2>/dev/null)" = 'C:\Acme'
for file in screen/EX.scr screen/KN.scr dict/exc.dct misc/kn.err; do
    test -s "$KNROOT/drives/c/Program Files/Wendmarrow/$file"
done
