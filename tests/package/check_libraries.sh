#!/usr/bin/env bash
# usage: check_libraries.sh <build folder>
# Each layer's library, and the test programs of the record manager and the data-file layer, need only the
# libraries below that layer. The link refuses a call that runs up; this keeps a library above from being
# linked in where it is not needed.
set -euo pipefail
cd "$1"
declare -A below=(
    [lib/libknrecmgr.so]="knsys"
    [lib/libknbase.so]="knsys kngui"
    [lib/libkndatafile.so]="knbase knrecmgr knsys kngui"
    [lib/libknscreen.so]="kndatafile knbase knrecmgr knsys kngui"
    [bin/recmgr_tests]="knrecmgr knsys"
    [bin/datafile_tests]="kndatafile knbase knrecmgr knsys kngui"
)
# Above the screen the libraries lie in one row: each may need those before it.
allowed="knscreen kndatafile knbase knrecmgr knsys kngui"
for library in knframework knfolders kndialogs knformula knselect knprint knrecmaint knfilecheck kncomposition; do
    below[lib/lib$library.so]=$allowed
    allowed+=" $library"
done
status=0
for file in "${!below[@]}"; do
    for needed in $(readelf -d "$file" | sed -n 's/.*Shared library: \[lib\(kn[a-z]*\)\.so\]/\1/p'); do
        if [[ " ${below[$file]} " != *" $needed "* ]]; then
            echo "$file needs lib$needed.so, which lies above it" >&2
            status=1
        fi
    done
done
exit $status
