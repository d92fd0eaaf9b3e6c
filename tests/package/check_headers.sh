#!/usr/bin/env bash
# usage: check_headers.sh <build folder>
# Every header that the installation holds includes only headers that it holds too: none from a detail/ or
# internal/ folder, and none that stays in the source tree. And it holds no more headers than an application
# can take in: what it needs beyond that is joined into the header of its family, or kept inside kncore.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$1" --prefix "$work/prefix" >/dev/null
include=$work/prefix/include/kncore
test -d "$include"
status=0
most_headers=130
count=$(find "$include" -name '*.h' | wc -l)
if ((count > most_headers)); then
    echo "the installation lays out $count headers, more than $most_headers" >&2
    status=1
fi
# The headers of detail/ and internal/ are kncore's own.
if [[ -n $(find "$include" -type d \( -name detail -o -name internal \) -print -quit) ]]; then
    echo "the installation holds a detail/ or internal/ folder" >&2
    status=1
fi
while IFS= read -r -d '' header; do
    while IFS= read -r included; do
        if [[ $included == */detail/* || $included == */internal/* || ! -f $include/$included ]]; then
            echo "${header#"$include"/} includes $included, which is not installed" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$header")
done < <(find "$include" -name '*.h' -print0)
exit $status
