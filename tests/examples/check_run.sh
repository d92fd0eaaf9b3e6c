#!/usr/bin/env bash
# usage: check_run.sh <source> <build folder>
# "./dev run" without a display, twice on an empty root, as a newcomer tries it first.
set -euo pipefail
work=$(mktemp -d)
export KNROOT=$work/root TMPDIR=$work/tmp KN_BUILD_FOLDER=$2
# The task manager outlives the list by a moment.
await_the_programs() {
    for ((tries = 0; tries < 300; ++tries)); do
        grep -qzsx "KNROOT=$KNROOT" /proc/[0-9]*/environ || break
        sleep 0.1
    done
}
leave() {
    export -n KNROOT
    await_the_programs
    rm -rf "$work"
}
trap leave EXIT
mkdir "$TMPDIR"
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR KNFOLDERS

printouts=$KNROOT/drives/c/Printouts
for run in first second; do
    said=$("$1/dev" run 2>"$work/errors") || { echo "the $run run failed: $(cat "$work/errors")"; exit 1; }
    [[ $said == "./dev run: the customer list was printed by a background task to $printouts/"*.pdf ]] ||
        { echo "the $run run said: $said"; exit 1; }
    test -s "${said##* to }"
    if [[ -s $work/errors ]]; then echo "the $run run complained: $(cat "$work/errors")"; exit 1; fi
    test -z "$(ls -A "$TMPDIR")" || { echo "left in the temporary folder: $(ls -A "$TMPDIR")"; exit 1; }
done
test "$(find "$printouts" -name '*.pdf' | wc -l)" = 2
# Once they are over, the programs leave no mutex behind.
export -n KNROOT
await_the_programs
left=$(ls -A "$KNROOT/run/mutexes")
[[ -z $left ]] || { echo "left in the mutex folder: $left"; exit 1; }
