#!/usr/bin/env bash
# usage: check_layers_finds.sh <check_layers.sh>
# The layer check finds, in a small tree, an include that runs up, one between folders side by side, one
# from install/ above the platform, and the circle that two of them close, each with its file and line.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{platform/sys,base,recmgr,screen,install}
echo '#include "screen/window.h"' >"$work/base/up.cpp"
printf '#include "platform/sys/file.h"\n#include "base/log.h"\n' >"$work/recmgr/beside.cpp"
echo '#include "base/log.h"' >"$work/install/setup.cpp"
echo '#include "recmgr/internal/ixf.h"' >"$work/base/back.cpp"
echo '#include "resources/messages/base.h"' >"$work/screen/window.cpp"

if found=$("$1" "$work"); then
    echo "the check passed a tree with includes against the order" >&2
    exit 1
fi
for expected in "base/up.cpp:1 includes screen/window.h: screen lies above base" \
    "recmgr/beside.cpp:2 includes base/log.h: base lies beside recmgr" \
    "install/setup.cpp:1 includes base/log.h: install may include only platform/sys platform/gui" \
    "the folders include each other in a circle:" "4 includes against the order, 1 circle"; do
    grep -qF "$expected" <<<"$found" || {
        echo "missing: $expected" >&2
        echo "$found" >&2
        exit 1
    }
done
