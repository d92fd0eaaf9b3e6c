#!/usr/bin/env bash
# usage: check_layers_finds.sh <check_layers.sh>
# The layer check passes a small tree that keeps the order however its includes are written, and finds in
# each of a table of small trees the one fault it holds, with its file and line.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lays out a tree of "path=text" files, the text read with printf's escapes.
lay_out() {
    local tree=$1 spec path
    shift
    rm -rf "$tree"
    mkdir -p "$tree"
    for spec in "$@"; do
        path=$tree/${spec%%=*}
        mkdir -p "$(dirname "$path")"
        printf '%b\n' "${spec#*=}" >"$path"
    done
}

lay_out "$work/clean" \
    'base/log.h=#include <vector>\n#include "resources/messages/base.h"' \
    'base/detail/impl.h=' 'base/internal/hooks.h=' 'base/version.h.in=' \
    'base/log.cpp=#include "base/log.h"\n#include "detail/impl.h"\n# include \\\n  "base/detail/impl.h"' \
    'screen/window.h=#include <base/log.h>\n#include "base/internal/hooks.h"\n#include "../base/log.h"' \
    'install/setup.cpp=#include "platform/sys/files.h"' \
    'examples/app/app.h=' 'examples/app/main.cpp=#include "app.h"\n#include "screen/window.h"' \
    'tests/base/log_test.cpp=#include "base/detail/impl.h"\n#include "composition/start.h"\n#include "app.h"' \
    'bench/log_bench.cpp=#include "base/detail/impl.h"' 'build/generated.cpp=#include "tests/x.h"' \
    'docs/snippet.cpp=#include KN_H' 'base/old.cpp=/* once:\n#include "screen/window.h"\n*/\n#include "base/log.h"'
if ! found=$("$check" "$work/clean"); then
    echo "the check found a fault in a tree that keeps the order:" >&2
    echo "$found" >&2
    exit 1
fi
expected="0 findings against the order, 0 circles; 3 installed headers"
grep -qxF "$expected" <<<"$found" || {
    echo "missing: $expected" >&2
    echo "$found" >&2
    exit 1
}

# Each row: the finding that the check must print, then the files of the tree that holds it.
cases=(
    'base/up.cpp:1 includes screen/window.h: screen lies above base|base/up.cpp=#include "screen/window.h"'
    'recmgr/beside.cpp:2 includes base/log.h: base lies beside recmgr|recmgr/beside.cpp=#include "platform/sys/files.h"\n#include "base/log.h"'
    'install/setup.cpp:1 includes base/log.h: install may include only platform/sys platform/gui|install/setup.cpp=#include "base/log.h"'
    'base/up.cpp:1 includes tests/support/root.h, which lies outside the library|base/up.cpp=#include "tests/support/root.h"'
    'formula/scan.cpp:1 includes ../select/ranges.h (select/ranges.h): select lies above formula|formula/scan.cpp=#include "../select/ranges.h"'
    'base/up.cpp:1 includes ../../elsewhere.h, which lies outside the tree|base/up.cpp=#include "../../elsewhere.h"'
    'select/ranges.cpp:1 includes print/report/pages.h: print lies above select|select/ranges.cpp=#include <print/report/pages.h>'
    'base/up.cpp:2 includes KN_H, which names no file that the check can follow|base/up.cpp=#define KN_H "screen/window.h"\n#include KN_H'
    'base/up.cpp:1 includes nowhere.h, which names no file that the check can follow|base/up.cpp=#include "nowhere.h"'
    'base/up.cpp:2 includes screen/window.h: screen lies above base|base/up.cpp=// a window\n#include \\\n    "screen/window.h"'
    'base/up.inl:1 includes screen/window.h: screen lies above base|base/up.inl=#include "screen/window.h"'
    'base/up.hpp:1 includes screen/window.h: screen lies above base|base/up.hpp=#include "screen/window.h"'
    'base/up.cc:1 includes screen/window.h: screen lies above base|base/up.cc=#include "screen/window.h"'
    'base/up.c:1 includes screen/window.h: screen lies above base|base/up.c=#include "screen/window.h"'
    'base/up.ipp:1 includes screen/window.h: screen lies above base|base/up.ipp=#include "screen/window.h"'
    'base/up.cpp:1 includes screen/window.h: screen lies above base|base/up.cpp=/* a window */ #include "screen/window.h"'
    'base/up.cpp:2 includes screen/window.h: screen lies above base|base/up.cpp=/* of\n   a window */ #include "screen/window.h"'
    'base/up.cpp:1 includes screen/window.h: screen lies above base|base/up.cpp=# /* a window */ include "screen/window.h"'
    'base/up.cpp:1 includes screen/window.h: screen lies above base|base/up.cpp=%:include "screen/window.h"'
    'base/up.cpp:1 includes screen/window.h: screen lies above base|base/up.cpp=#import "screen/window.h"'
    'base/up.cpp:1 includes screen/window.h: screen lies above base|base/up.cpp=#include_next "screen/window.h"'
    'base/up.cpp:3 includes screen/window.h: screen lies above base|base/up.cpp=const char* open = "/*";\n// a window, not /* a comment\n#include "screen/window.h"'
    'reports/ has source files but no place in the order|reports/x.cpp=#include "composition/start.h"'
    'platform/net/ has source files but no place in the order|platform/net/socket.cpp=#include "platform/sys/files.h"'
    'select/scan.cpp:1 includes formula/detail/compiled.h: a detail/ header of formula is that folder'\''s alone|select/scan.cpp=#include "formula/detail/compiled.h"'
    'examples/app/main.cpp:1 includes base/internal/hooks.h: an application includes only what is installed|examples/app/main.cpp=#include "base/internal/hooks.h"'
    'tools/compiler.cpp:1 includes screen/detail/fields.h: an application includes only what is installed|tools/compiler.cpp=#include "screen/detail/fields.h"'
    'the folders include each other in a circle: base -> screen -> datafile -> base|base/up.cpp=#include "screen/window.h"|screen/window.cpp=#include "datafile/file.h"|datafile/file.cpp=#include "base/log.h"'
)
for row in "${cases[@]}"; do
    IFS='|' read -r -a parts <<<"$row"
    lay_out "$work/case" "${parts[@]:1}"
    if found=$("$check" "$work/case"); then
        echo "the check passed a tree that holds: ${parts[0]}" >&2
        exit 1
    fi
    grep -qxF "${parts[0]}" <<<"$found" || {
        echo "missing: ${parts[0]}" >&2
        echo "$found" >&2
        exit 1
    }
done
