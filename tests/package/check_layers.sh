#!/usr/bin/env bash
# usage: check_layers.sh <source folder>
# The lower folders include only what lies below them. What they ask of the folders above goes through
# the hooks of their internal/hooks.h, which the folders above set: an include that points up is a fault of the layering.
set -euo pipefail
cd "$1"
declare -A below=(
    [platform]="platform"
    [base]="base platform resources"
    [recmgr]="recmgr platform"
    [datafile]="datafile base recmgr platform resources"
    [screen]="screen datafile base recmgr platform resources"
)
status=0
for folder in "${!below[@]}"; do
    while IFS=: read -r file _ included; do
        top=${included#*\"}
        top=${top%%/*}
        if [[ " ${below[$folder]} " != *" $top "* ]]; then
            echo "$file includes ${included#*#include }, which lies above $folder" >&2
            status=1
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "[a-z_]*/' "$folder")
done
exit $status
